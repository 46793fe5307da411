// Signatures made by the real minisign tool verify here, and ours verify with it.
#include <gtest/gtest.h>

#include <string>

#include "codec/base64.hpp"
#include "test_files.hpp"
#include "updater/package/sign.hpp"
#include "updater/package/verify.hpp"

namespace zuvo::updater {
namespace {

using namespace test;

// The tool makes one set of keys and signatures for the whole suite, and the tests share it
// through scratch_. They leave those files alone and add their own under other names
// (ours.minisig, enc.sec), so they can run in any order.
class Signatures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new Scratch;
    const auto dir = scratch_->path().string();
    write_file(scratch_->path() / "pkg", package_text());
    // The && chain makes one failing step fail the setup. -W leaves the secret keys without a
    // password, -l makes the legacy signature, and the signing without -x writes pkg.minisig
    // beside the package.
    ASSERT_EQ(sh("cd '" + dir + "' && minisign -G -p pub -s sec -W >/dev/null && minisign -G -p other.pub -s other.sec -W "
                 ">/dev/null && minisign -S -s sec -m pkg >/dev/null && minisign -S -l -s sec -m pkg -x legacy.minisig "
                 ">/dev/null && minisign -S -s other.sec -m pkg -x other.minisig >/dev/null"),
              0);
  }
  static void TearDownTestSuite() { delete scratch_; }

  // The length is given because the text holds a NUL: built from the literal alone, the string
  // would end after the 9 characters of "a package" instead of holding all 21.
  static std::string package_text() { return std::string("a package\0with bytes\n", 21); }
  static std::vector<std::uint8_t> package() { return bytes_of(package_text()); }
  static std::string file(const std::string& name) { return read_file(scratch_->path() / name); }
  // verify_signature takes a key or signature file as base64 of its whole contents, so the base64
  // line inside the file ends up encoded twice.
  static std::string wrapped(const std::string& name) { return codec::base64_encode(file(name)); }

  // A pointer, so that the folder is made in SetUpTestSuite and removed by the delete in
  // TearDownTestSuite, not at program start and exit.
  static Scratch* scratch_;
};
Scratch* Signatures::scratch_ = nullptr;

TEST_F(Signatures, PrehashedAndLegacySignaturesOfTheToolVerify) {
  // read_file gives an empty string for a missing file, so this shows first that the tool wrote a
  // signature.
  EXPECT_TRUE(file("pkg.minisig").find("\n") != std::string::npos);
  EXPECT_EQ(verify_signature(package(), wrapped("pub"), wrapped("pkg.minisig")), Status{});
  EXPECT_EQ(verify_signature(package(), wrapped("pub"), wrapped("legacy.minisig")), Status{});
  std::string crlf;
  // The same signature with CRLF line ends must verify as well.
  for (const char c : file("pkg.minisig")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(verify_signature(package(), wrapped("pub"), codec::base64_encode(crlf)), Status{});
}

TEST_F(Signatures, EachFaultGivesItsText) {
  auto flipped = package();
  // Byte 3 is the second 'a' of "a package"; flipping its lowest bit turns 0x61 into 0x60 and
  // keeps the length.
  flipped[3] ^= 0x01;
  // Text after the last newline is dropped, so "a\nb\n" gives two lines. join puts the newlines
  // back and wraps the result in base64.
  const auto lines_of = [](const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return lines;
  };
  const auto sig = lines_of(file("pkg.minisig"));
  // The edits below index these lines: 1 is the signature in base64, 2 the trusted comment, and 3
  // the signature that covers the trusted comment.
  ASSERT_EQ(sig.size(), 4u);
  const auto join = [](std::vector<std::string> lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return codec::base64_encode(text);
  };
  auto no_prefix = sig;
  no_prefix[2] = no_prefix[2].substr(std::string("trusted comment: ").size());
  auto tagged_xx = sig;
  {
    auto raw = *codec::base64_decode(sig[1]);
    // The first two decoded bytes are the algorithm tag; the key id and signature after them stay
    // as they were.
    raw[0] = 'X', raw[1] = 'X';
    tagged_xx[1] = codec::base64_encode(raw);
  }
  auto other_comment = sig;
  other_comment[2] += " (edited)";
  auto three_lines = sig;
  three_lines.pop_back();
  // The bytes 0xff and 0xfe never occur in UTF-8, yet their base64 is valid, so the outer decoding
  // succeeds and the text check has to refuse them.
  const std::string not_utf8 = codec::base64_encode(std::string("\xff\xfe\n"));

  struct Case {
    const char* name;
    std::vector<std::uint8_t> package;
    std::string pubkey, signature, error;
  };
  // Offsets in the base64 errors count from 0: in "not base64!" the space (32) is at 3, and in
  // "QUJD=" the '=' (61) is at 4, after a complete group of four.
  const Case cases[] = {
      {"other key", package(), wrapped("pub"), wrapped("other.minisig"),
       "The signature was created with a different key than the one provided"},
      {"flipped byte", flipped, wrapped("pub"), wrapped("pkg.minisig"), "The signature verification failed"},
      {"edited trusted comment", package(), wrapped("pub"), join(other_comment), "The signature verification failed"},
      {"no trusted comment prefix", package(), wrapped("pub"), join(no_prefix), "Invalid encoding in minisign data"},
      {"three lines", package(), wrapped("pub"), join(three_lines), "Invalid encoding in minisign data"},
      {"tag XX", package(), wrapped("pub"), join(tagged_xx),
       "This signature algorithm is not supported by this implementation"},
      {"signature not base64", package(), wrapped("pub"), "not base64!", "Invalid symbol 32, offset 3."},
      {"pubkey not base64", package(), "QUJD=", wrapped("pkg.minisig"), "Invalid symbol 61, offset 4."},
      {"signature not UTF-8", package(), wrapped("pub"), not_utf8,
       "The signature " + not_utf8 +
           " could not be decoded: it must be a valid base64 string holding, as a string, the contents of the "
           "signature file that the release packaging produced"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_or(verify_signature(c.package, c.pubkey, c.signature), ""), c.error) << c.name;
}

TEST_F(Signatures, OurSignatureVerifiesWithTheToolAndHere) {
  const auto key_dir = std::filesystem::path(ZUVO_UPDATER_KEY_DIR);
  // The secret key goes in as the plain text of its file, unlike the base64 that verify_signature
  // takes. The empty string is the password, for a key that has none.
  auto text = sign_package(package(), read_file(key_dir / "TEST-ONLY-dev-secret.key"), "", "timestamp:0\tfile:pkg");
  ASSERT_TRUE(text.has_value()) << text.error();
  write_file(scratch_->path() / "ours.minisig", *text);
  EXPECT_EQ(sh("minisign -Vq -m '" + (scratch_->path() / "pkg").string() + "' -x '" +
               (scratch_->path() / "ours.minisig").string() + "' -p '" + (key_dir / "dev.pub").string() + "'"),
            0);
  EXPECT_EQ(verify_signature(package(), codec::base64_encode(read_file(key_dir / "dev.pub")), codec::base64_encode(*text)),
            Status{});
  // A key made by the tool signs too, and the wrong key file is told apart.
  auto with_tool_key = sign_package(package(), file("sec"), "", "ok");
  ASSERT_TRUE(with_tool_key.has_value()) << with_tool_key.error();
  EXPECT_EQ(verify_signature(package(), wrapped("pub"), codec::base64_encode(*with_tool_key)), Status{});
  EXPECT_EQ(error_or(sign_package(package(), "garbage", "", "x"), ""), "Invalid encoding in minisign data");
  // A line break would add a fifth line to a format that is read by line position.
  EXPECT_EQ(error_or(sign_package(package(), file("sec"), "", "two\nlines"), ""), "The trusted comment must be one line");
}

TEST_F(Signatures, EncryptedKeysNeedTheirPassword) {
  const auto dir = scratch_->path().string();
  // The password is piped in twice, once to set it and once to confirm it.
  if (sh("cd '" + dir + "' && printf 'pw\\npw\\n' | minisign -G -p enc.pub -s enc.sec >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "minisign cannot make an encrypted key without a terminal here";
  auto text = sign_package(package(), file("enc.sec"), "pw", "encrypted");
  ASSERT_TRUE(text.has_value()) << text.error();
  EXPECT_EQ(verify_signature(package(), wrapped("enc.pub"), codec::base64_encode(*text)), Status{});
  // A wrong password and an empty one have separate texts, so a caller can tell a mistyped
  // password from one not given.
  EXPECT_EQ(error_or(sign_package(package(), file("enc.sec"), "wrong", "x"), ""), "Wrong password for the secret key");
  EXPECT_EQ(error_or(sign_package(package(), file("enc.sec"), "", "x"), ""),
            "The secret key is encrypted: its password is needed");
}

}  // namespace
}  // namespace zuvo::updater
