// The endpoint loop against loopback HTTPS servers.
#include <gtest/gtest.h>

#include "test_server.hpp"
#include "updater/check/check.hpp"
#include "updater/check/manifest.hpp"

namespace zuvo::updater {
namespace {

using Json = nlohmann::json;
using testing::HttpsTestServer;
using testing::Scripted;

// Expected when no endpoint gave a manifest and none left an error of its own to report, as with a
// lone 404.
constexpr std::string_view kNoValidRelease = "Could not fetch a valid release JSON from the remote";

// Trusting the test certificates' CA lets the loopback servers pass normal TLS verification. The
// timeouts keep a hung connection from blocking the test for long.
HttpOptions test_http() {
  HttpOptions http;
  http.extra_ca_file = testing::trusted_certs().ca;
  http.connect_timeout = std::chrono::seconds(10);
  http.stall_timeout = std::chrono::seconds(10);
  return http;
}

Scripted json_answer(const Json& json) {
  return {.headers = {{"Content-Type", "application/json"}}, .body = json.dump()};
}

// The dynamic form has url and signature at the top level. Static manifests put them under a
// platform key instead.
Json dynamic_manifest(std::string_view version) {
  return {{"version", version},
          {"notes", "What changed"},
          {"pub_date", "2024-05-01T12:00:00Z"},
          {"url", "https://cdn.example/zuvo.tar.gz"},
          {"signature", "c2lnbmF0dXJl"}};
}

// A port nothing listens on: taken from a listener that has closed again.
int closed_port() { return testing::SilentServer().port(); }

class Check : public ::testing::Test {
 protected:
  // Plain paths become URLs on this fixture's server, while anything starting with "https:" passes
  // through unchanged. That lets a test mix in an unreachable or malformed endpoint.
  CheckSettings settings(std::vector<std::string> paths, std::string version = "1.4.0") {
    std::vector<std::string> endpoints;
    for (const auto& path : paths) endpoints.push_back(path.starts_with("https:") ? path : server.url(path));
    return {std::move(endpoints), std::move(version), "/Applications/Zuvo.app", test_http()};
  }

  HttpsTestServer server;
};

TEST_F(Check, NoContentMeansNoUpdateAndNothingElseIsAsked) {
  // The second endpoint offers a much newer release, so going on after the 204 would show both in
  // the result and in the hit count. The outcome has two layers: the check succeeded, and the
  // optional inside it is empty.
  server.on("/a/1.4.0", Scripted{.status = 204});
  server.on("/b/1.4.0", json_answer(dynamic_manifest("9.0.0")));
  const auto result = check_for_update(settings({"/a/{{current_version}}", "/b/{{current_version}}"}));
  ASSERT_TRUE(result) << result.error();
  EXPECT_FALSE(*result);
  EXPECT_EQ(server.hits("/b/1.4.0"), 0);
}

TEST_F(Check, AsksWithJsonAcceptAndTheUpdaterUserAgentAtTheRenderedPath) {
  // The second platform key has to equal the rendered {{target}}-{{arch}}, so the expected path
  // holds on whichever system runs the test.
  const std::string path = "/desktop/updates/" + platform_keys()[1] + "/1.4.0";
  server.on(path, Scripted{.status = 204});
  ASSERT_TRUE(check_for_update(settings({"/desktop/updates/{{target}}-{{arch}}/{{current_version}}"})));
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, path);
  EXPECT_EQ(seen[0].headers.at("accept"), "application/json");
  EXPECT_EQ(seen[0].headers.at("user-agent"), user_agent());
  EXPECT_TRUE(user_agent().starts_with("zuvo-updater/"));
}

TEST_F(Check, ServerErrorThenValidManifestGivesTheSecondsRecord) {
  // A 500 does not end the loop. The record then comes from the second answer, where the tag
  // "v1.5.0" loses its "v" in version but stays as sent in raw_manifest.
  server.on("/a", Scripted{.status = 500, .body = "oops"});
  server.on("/b", json_answer(dynamic_manifest("v1.5.0")));
  const auto result = check_for_update(settings({"/a", "/b"}));
  ASSERT_TRUE(result) << result.error();
  ASSERT_TRUE(*result);
  const UpdateRecord& record = **result;
  EXPECT_EQ(record.current_version, "1.4.0");
  EXPECT_EQ(record.version, "1.5.0");
  EXPECT_EQ(record.notes, "What changed");
  EXPECT_EQ(record.pub_date, "2024-05-01T12:00:00Z");
  EXPECT_EQ(record.download_url, "https://cdn.example/zuvo.tar.gz");
  EXPECT_EQ(record.signature, "c2lnbmF0dXJl");
  EXPECT_EQ(record.install_location, "/Applications/Zuvo.app");
  EXPECT_EQ(record.raw_manifest, dynamic_manifest("v1.5.0"));
}

TEST_F(Check, UnreachableThenServerErrorFailsWithTheFirstRequestFailure) {
  // The first endpoint fails without any HTTP response. The loop still asks /b, but the 500 from
  // there must not replace the error already held.
  const std::string unreachable = "https://127.0.0.1:" + std::to_string(closed_port()) + "/a";
  server.on("/b", Scripted{.status = 500});
  const auto result = check_for_update(settings({unreachable, "/b"}));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "error sending request for url (" + unreachable + ")");
  EXPECT_EQ(server.hits("/b"), 1);
}

TEST_F(Check, OnlyNotFoundMeansNoValidRelease) {
  const auto result = check_for_update(settings({"/missing"}));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), kNoValidRelease);
}

TEST_F(Check, HtmlPageFailsAtOnceWithTheDecodingText) {
  // A successful answer whose body is not JSON ends the check, unlike a 500. The valid manifest at
  // /b is there to prove that it is never reached.
  server.on("/a", Scripted{.headers = {{"Content-Type", "text/html"}}, .body = "<html><body>Hi</body></html>"});
  server.on("/b", json_answer(dynamic_manifest("9.0.0")));
  const auto result = check_for_update(settings({"/a", "/b"}));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "error decoding response body for url (" + server.url("/a") + ")");
  EXPECT_EQ(server.hits("/b"), 0);
}

TEST_F(Check, AManifestBodyAboveOneMebibyteIsABodyError) {
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  Json manifest = dynamic_manifest("9.0.0");
  // A dot needs no JSON escaping, so each one adds exactly one byte to the dump. Padding with size
  // - bare dots therefore hits the target: 1048576 bytes must pass and 1048577 must fail.
  const std::size_t bare = manifest.dump().size();  // notes padded below to reach an exact size
  for (const auto& [size, ok] : {std::pair{kLimit, true}, std::pair{kLimit + 1, false}}) {
    manifest["notes"] = "What changed" + std::string(size - bare, '.');
    ASSERT_EQ(manifest.dump().size(), size);
    server.on("/big", json_answer(manifest));
    const auto result = check_for_update(settings({"/big"}));
    const std::string body_error = "request or response body error for url (" + server.url("/big") + ")";
    // Success and failure are both turned into text, so a mismatch prints the actual error.
    EXPECT_EQ(result ? "ok" : result.error(), ok ? "ok" : body_error) << size;
  }
}

// JSON that lacks a version is a softer failure than a body that is not JSON: the loop keeps the
// error and moves on, and a later valid manifest wins over it.
TEST_F(Check, UndecodableManifestIsRememberedUntilOneDecodes) {
  server.on("/no-version", json_answer({{"notes", "x"}}));
  server.on("/good", json_answer(dynamic_manifest("1.5.0")));
  server.on("/gone", Scripted{.status = 410});

  const auto second_used = check_for_update(settings({"/no-version", "/good"}));
  ASSERT_TRUE(second_used) << second_used.error();
  ASSERT_TRUE(*second_used);
  EXPECT_EQ((*second_used)->version, "1.5.0");

  // The 410 that follows must neither clear the remembered decoding error nor replace it with the
  // general one.
  for (const auto& paths : {std::vector<std::string>{"/no-version"}, std::vector<std::string>{"/no-version", "/gone"}}) {
    const auto alone = check_for_update(settings(paths));
    ASSERT_FALSE(alone);
    EXPECT_EQ(alone.error(), "missing field `version`");
  }
}

TEST_F(Check, OffersOnlyStrictlyNewerReleases) {
  struct Row {
    std::string current;
    std::string release;
    bool offered;
  };
  // Order follows semantic versioning: 1.5.0-beta.1 is above 1.4.0 but below 1.5.0. Equal and
  // older releases are not offered, and "vv1.4.1" shows that more than one leading "v" is dropped
  // before comparing.
  const Row rows[] = {
      {"1.4.0", "1.4.0", false},        {"1.4.0", "1.3.9", false},       {"1.4.0", "1.5.0-beta.1", true},
      {"1.5.0-beta.1", "1.5.0", true},  {"1.4.0", "vv1.4.1", true},      {"1.4.0+7", "1.4.0+7", false},
      {"1.4.0", "v1.4.0", false},
  };
  for (const auto& row : rows) {
    // Rows with the same current version script the same path again, so each check must see the
    // latest answer.
    server.on("/r/" + row.current, json_answer(dynamic_manifest(row.release)));
    const auto result = check_for_update(settings({"/r/{{current_version}}"}, row.current));
    ASSERT_TRUE(result) << row.current << " vs " << row.release << ": " << result.error();
    EXPECT_EQ(result->has_value(), row.offered) << row.current << " vs " << row.release;
  }
}

TEST_F(Check, StaticManifestsUseThePlatformEntry) {
  // The top-level url and signature differ from this entry's, so the assertions can tell which
  // pair was used.
  const Json entry = {{"url", "https://cdn.example/platform.tar.gz"}, {"signature", "cGxhdGZvcm0="}};
  Json manifest = {{"version", "2.0.0"},
                   {"url", "https://cdn.example/top.tar.gz"},
                   {"signature", "dG9w"},
                   {"platforms", {{platform_keys()[1], entry}}}};
  server.on("/static", json_answer(manifest));
  const auto found = check_for_update(settings({"/static"}));
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(*found);
  EXPECT_EQ((*found)->download_url, "https://cdn.example/platform.tar.gz");
  EXPECT_EQ((*found)->signature, "cGxhdGZvcm0=");

  // Looked up before the version decision: a release that is not newer still fails here.
  server.on("/other-arch", json_answer({{"version", "1.0.0"}, {"platforms", {{"darwin-aarch64", entry}}}}));
  const auto missing = check_for_update(settings({"/other-arch"}));
  ASSERT_FALSE(missing);
  // The message lists both keys that were tried, in the order platform_keys returns them.
  EXPECT_EQ(missing.error(), "None of the fallback platforms `[\"" + platform_keys()[0] + "\", \"" +
                                 platform_keys()[1] + "\"]` were found in the response `platforms` object");
}

TEST_F(Check, DynamicManifestWithoutUrlFailsTheCheck) {
  // A missing url is final, while a missing version lets the loop go on. The complete manifest at
  // /b must stay unasked.
  server.on("/a", json_answer({{"version", "2.0.0"}, {"signature", "s"}}));
  server.on("/b", json_answer(dynamic_manifest("2.0.0")));
  const auto result = check_for_update(settings({"/a", "/b"}));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "the `url` field was not set on the updater response");
  EXPECT_EQ(server.hits("/b"), 0);
}

TEST_F(Check, BuildMetadataIsSentEncodedAndAnUnparsableEndpointEndsTheCheck) {
  server.on("/v/1.4.0+7", Scripted{.status = 204});  // the server sees the path decoded
  const auto encoded = check_for_update(settings({"/v/{{current_version}}"}, "1.4.0+7"));
  ASSERT_TRUE(encoded) << encoded.error();
  EXPECT_EQ(server.hits("/v/1.4.0+7"), 1);

  server.on("/later", Scripted{.status = 204});
  // The bracket opens an IPv6 host that is never closed, so the URL cannot be parsed. This stops
  // the loop, whereas an unreachable host would let it continue to /later. Only the start of the
  // message is compared, leaving the parser's own reason open.
  const auto result = check_for_update(settings({"https://[bad/x", "/later"}));
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("invalid URL: ")) << result.error();
  EXPECT_EQ(server.hits("/later"), 0);
}

TEST_F(Check, CurrentVersionMustBeSemantic) {
  // "1.4" has no patch number. Nothing is scripted at /a, which alone would give kNoValidRelease,
  // so the text shows that the bad version decides the outcome.
  const auto result = check_for_update(settings({"/a"}, "1.4"));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "unexpected end of input after minor version number, expected '.'");
}

TEST(CheckEndpointsSecure, EveryEndpointMustBeHttps) {
  // The scheme is compared without regard to case, and a template may still hold its placeholders
  // here.
  EXPECT_TRUE(check_endpoints_secure({"https://a.example/x", "HTTPS://b.example/{{target}}"}));
  // One insecure entry fails the whole list, even after a good one. Text that is not a URL gets
  // this same message, not a parser error.
  for (const std::vector<std::string>& endpoints :
       {std::vector<std::string>{"http://a.example/x"}, {"https://a.example/", "ftp://b.example/"}, {"not a url"}}) {
    const auto status = check_endpoints_secure(endpoints);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), "The configured updater endpoint must use a secure protocol like `https`.");
  }
}

// Laid out as a macOS build lays it out, whichever system runs the test.
TEST(InstallLocation, BundleOrExecutableDirectory) {
  const auto& macos = platform::macos_platform();
  // Inside a bundle the result is the .app folder, two levels above the executable's directory.
  // Otherwise it is that directory itself, so "/zuvo" gives "/".
  const std::pair<std::string, std::string> rows[] = {
      {"/Applications/Zuvo.app/Contents/MacOS/Zuvo", "/Applications/Zuvo.app"},
      {"/Users/me/Apps/Zuvo Beta.app/Contents/MacOS/zuvo", "/Users/me/Apps/Zuvo Beta.app"},
      {"/usr/lib/zuvo/zuvo", "/usr/lib/zuvo"},
      {"/zuvo", "/"},
  };
  for (const auto& [executable, location] : rows) {
    const auto found = install_location_for(macos, executable);
    ASSERT_TRUE(found) << executable << ": " << found.error();
    EXPECT_EQ(*found, location);
  }
  // Relative and empty paths fail, including one that ends like a bundle but has no .app folder
  // above it.
  for (const auto executable : {"zuvo", "Contents/MacOS/zuvo", ""}) {
    const auto found = install_location_for(macos, executable);
    ASSERT_FALSE(found) << executable;
    EXPECT_EQ(found.error(), "Failed to determine updater package extract path.");
  }
}

}  // namespace
}  // namespace zuvo::updater
