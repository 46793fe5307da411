// zuvoctl release publish: a bundle folder made into a signed update package and the two manifest
// forms the update server can answer with.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "codec/base64.hpp"
#include "command.hpp"
#include "options.hpp"
#include "updater/build_target.hpp"
#include "updater/check/rfc3339.hpp"
#include "updater/check/semver.hpp"
#include "updater/package/pack.hpp"
#include "updater/package/sign.hpp"

namespace zuvoctl {
namespace {

namespace fs = std::filesystem;

// The secret key's password never goes on the command line, where the process list shows it.
constexpr const char* kPasswordVariable = "ZUVO_RELEASE_KEY_PASSWORD";

// Whole seconds in UTC, which is what makes the literal Z in the format true; the text is 20
// characters, well within the buffer.
std::string now_rfc3339() {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

bool write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::optional<std::string> read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Status 1 differs from kUsageError, so main adds no usage line after the message.
int failed(const std::string& text) {
  std::cerr << text << "\n";
  return 1;
}

// Checks the input, packs the bundle, signs the packed bytes, then writes the signatures and
// manifests. The first failure ends the run and leaves files already written in place.
int publish(const Options& options) {
  const auto key_file = options.get("secret-key"), version = options.get("version"), url = options.get("url");
  if (options.positional.size() != 2 || !key_file || !version || !url) return kUsageError;
  // The version names the package file and is what every app compares; the date and the address
  // are what the app reads back, so each is checked as the app would before anything is written.
  if (auto parsed = zuvo::updater::parse_semver(*version); !parsed) return failed("--version: " + parsed.error());
  if (const auto date = options.get("pub-date"))
    if (auto valid = zuvo::updater::check_rfc3339_date_time(*date); !valid) return failed("--pub-date: " + valid.error());
  if (!url->starts_with("https://")) return failed("--url: the package must be served over https");
  const fs::path bundle(options.positional[0]), out_dir(options.positional[1]);
  std::error_code ec;
  // Resolving the path first gives a usable name for arguments like . or Demo.app/, whose own last
  // component is a dot or empty. A symbolic link yields its target's name. On error the name is
  // empty, and ec is checked before it is used.
  const auto name = fs::canonical(bundle, ec).filename().string();
  if (ec) return failed(std::string(options.positional[0]) + ": " + ec.message());
  fs::create_directories(out_dir, ec);
  if (ec) return failed(std::string(options.positional[1]) + ": " + ec.message());

  // For example, bundle Demo.app at version 1.2.0 gives Demo.app-1.2.0.tar.gz.
  const auto file_name = name + "-" + *version + ".tar.gz";
  const auto package_path = out_dir / file_name;
  if (auto packed = zuvo::updater::pack_bundle(bundle, package_path); !packed) return failed(packed.error());
  // The package is read back from disk so that the signature covers the bytes of the file just
  // written.
  const auto package = read_text(package_path);
  const auto secret_key = read_text(*key_file);
  if (!package) return failed(package_path.string() + ": cannot read the package");
  if (!secret_key) return failed(*key_file + ": cannot read the secret key");
  // An unset variable gives null, which is passed on below as an empty password.
  const char* password = std::getenv(kPasswordVariable);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch()).count();
  const auto minisig = zuvo::updater::sign_package(
      std::span(reinterpret_cast<const std::uint8_t*>(package->data()), package->size()), *secret_key,
      password ? password : "", "timestamp:" + std::to_string(seconds) + "\tfile:" + file_name + "\thashed");
  if (!minisig) return failed(minisig.error());

  // The .sig file and both manifests carry this base64 form, while the .minisig file keeps the
  // unencoded text.
  const auto signature = zuvo::codec::base64_encode(*minisig);
  const auto notes = options.get("notes");
  const nlohmann::json entry = {{"url", *url}, {"signature", signature}};
  const auto platform = std::string(zuvo::updater::target()) + "-" + std::string(zuvo::updater::kArch);
  nlohmann::json common = {{"version", *version},
                           {"notes", notes ? nlohmann::json(*notes) : nlohmann::json(nullptr)},
                           {"pub_date", options.get("pub-date").value_or(now_rfc3339())}};
  auto static_form = common;
  // The same entry goes under two keys, one with the bundle kind appended and one without, so a
  // lookup by either finds it.
  static_form["platforms"] = {{platform + "-" + std::string(zuvo::updater::bundle_kind()), entry}, {platform, entry}};
  auto dynamic_form = common;
  // Here url and signature join the version, notes and date at the top level, with no platform
  // key, so this form describes a single package.
  dynamic_form.update(entry);

  // Manifests come last, so a failed signature write stops the run before either manifest is
  // replaced.
  const std::pair<std::string, std::string> files[] = {
      {file_name + ".minisig", *minisig},
      {file_name + ".sig", signature},
      {"latest.json", static_form.dump(2) + "\n"},
      {"latest-dynamic.json", dynamic_form.dump(2) + "\n"},
  };
  for (const auto& [file, text] : files)
    if (!write_text(out_dir / file, text)) return failed((out_dir / file).string() + ": cannot write");
  std::cout << package_path.string() << "\n";
  return 0;
}

}  // namespace

int run_release(std::span<const std::string_view> args) {
  if (args.empty() || args[0] != "publish") return kUsageError;
  const auto options = parse_options(args.subspan(1), {"secret-key", "version", "url", "notes", "pub-date"});
  if (!options) return kUsageError;
  return publish(*options);
}

}  // namespace zuvoctl
