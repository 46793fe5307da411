/*
 * Runs updater error texts through classify_updater_error and checks the stage and code each one
 * gets. Matching works on words within the text, whatever their case, so several rows exist to fix
 * which rule wins or what a near miss falls back to.
 */
#include "updater/package/classify.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zuvo::updater {
namespace {

struct Case {
  std::string text;
  // In these rows the stage goes with the code: signature and download failures belong to
  // "download", the other codes to "install".
  std::string_view stage;
  std::string_view code;
};

// The second row mentions both permission and signature and must give PERMISSION_DENIED, so that
// rule has to come before the signature one. "DECODED" counts as a signature problem but
// "decoding" does not, which leaves the response body row to the download rule. "attempt" contains
// the letters "temp" and lands in EXTRACT_FAILED, so matching is not by whole words. Texts that
// fit no rule, the empty one included, end as INSTALL_FAILED.
TEST(ClassifyUpdaterError, EveryKnownTextFallsWhereTheRuleOrderPutsIt) {
  const Case cases[] = {
      {"Permission denied (os error 13)", "install", "PERMISSION_DENIED"},
      {"PERMISSION problem while checking the signature", "install", "PERMISSION_DENIED"},
      {"The signature verification failed", "download", "SIGNATURE_INVALID"},
      {"Invalid encoding in minisign data", "download", "SIGNATURE_INVALID"},
      {"This signature algorithm is not supported by this implementation", "download", "SIGNATURE_INVALID"},
      {"The signature was created with a different key than the one provided", "download", "SIGNATURE_INVALID"},
      {"bad SIGNATURE", "download", "SIGNATURE_INVALID"},
      {"the key could not be DECODED", "download", "SIGNATURE_INVALID"},
      {"error sending request for url (https://updates.zuvo.example/desktop/updates/darwin-x86_64/1.4.0)",
       "download", "DOWNLOAD_FAILED"},
      {"error decoding response body for url (https://u.example/x)", "download", "DOWNLOAD_FAILED"},
      {"Could not fetch a valid release JSON from the remote", "download", "DOWNLOAD_FAILED"},
      {"libcurl: Couldn't resolve host name", "download", "DOWNLOAD_FAILED"},
      {"Network is unreachable", "download", "DOWNLOAD_FAILED"},
      {"Failed to determine updater package extract path.", "install", "EXTRACT_FAILED"},
      {"could not create a temporary directory", "install", "EXTRACT_FAILED"},
      {"gave up after one attempt", "install", "EXTRACT_FAILED"},
      {"binary not found", "install", "INVALID_ARCHIVE"},
      {"invalid updater package: the folder in it is not a Zuvo bundle", "install", "INVALID_ARCHIVE"},
      {"`Download request failed with status: 404 Not Found`", "install", "INSTALL_FAILED"},
      {"Failed to move the new app into place", "install", "INSTALL_FAILED"},
      {"None of the fallback platforms `[\"darwin-x86_64-app\", \"darwin-x86_64\"]` were found in the response "
       "`platforms` object",
       "install", "INSTALL_FAILED"},
      {"builder error", "install", "INSTALL_FAILED"},
      {"Invalid symbol 33, offset 4.", "install", "INSTALL_FAILED"},
      {"Invalid padding", "install", "INSTALL_FAILED"},
      {"", "install", "INSTALL_FAILED"},
      // Full Unicode lower-casing: "İ" (U+0130) folds to "i̇", so "PERMİSSION" does not read as
      // "permission"; the Kelvin sign K (U+212A) folds to "k" like any other K.
      {"SİGNATURE", "install", "INSTALL_FAILED"},
      {"NETWOR\u212A down", "download", "DOWNLOAD_FAILED"},
      {"\xff\xfe not UTF-8 \xc3 but a SIGNATURE", "download", "SIGNATURE_INVALID"},
  };
  // EXPECT lets the remaining rows run after a mismatch, so one change to the rules shows all the
  // texts it moves.
  for (const auto& c : cases) {
    const auto got = classify_updater_error(c.text);
    EXPECT_EQ(got.stage, c.stage) << c.text;
    EXPECT_EQ(got.code, c.code) << c.text;
  }
}

}  // namespace
}  // namespace zuvo::updater
