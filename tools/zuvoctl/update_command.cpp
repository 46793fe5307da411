// zuvoctl update verify|install-local: what the updater does with a downloaded package, run on a
// file (the support desk checks a package against a key; the benchmark times verify + install).
#include <fstream>
#include <iostream>
#include <iterator>

#include "command.hpp"
#include "options.hpp"
#include "updater/package/install.hpp"
#include "updater/package/verify.hpp"

namespace zuvoctl {
namespace {

// Opening at the end makes tellg give the size, so the buffer is allocated once; the seek back is
// needed before reading. A short read gives nothing rather than partial bytes.
std::optional<std::vector<std::uint8_t>> read_package(std::string_view path) {
  std::ifstream in{std::string(path), std::ios::binary | std::ios::ate};
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return bytes;
}

int failed(const std::string& text) {
  std::cerr << text << "\n";
  return 1;
}

}  // namespace

// Defined in update_check_command.cpp, so the two signatures must stay the same.
int run_update_check(std::span<const std::string_view> args);

int run_update(std::span<const std::string_view> args) {
  if (args.empty()) return kUsageError;
  const auto action = args[0];
  // The arguments go on whole, since run_update_check expects the word check itself at index 0.
  if (action == "check") return run_update_check(args);
  const auto options = parse_options(args.subspan(1), {"pubkey", "signature"});
  // 0 marks an unknown action, which the next check turns into a usage error.
  const std::size_t positional = action == "verify" ? 1 : action == "install-local" ? 2 : 0;
  if (positional == 0 || !options || options->positional.size() != positional || !options->get("pubkey") ||
      !options->get("signature"))
    return kUsageError;
  const auto package = read_package(options->positional[0]);
  if (!package) return failed(std::string(options->positional[0]) + ": cannot read the package");
  // Verification comes before installation and works on the same bytes in memory, so a file
  // changed on disk in between has no effect on what is installed.
  if (auto verified = zuvo::updater::verify_signature(*package, *options->get("pubkey"), *options->get("signature"));
      !verified)
    return failed(verified.error());
  if (action == "install-local") {
    if (auto installed = zuvo::updater::install_package(*package, std::filesystem::path(options->positional[1]));
        !installed)
      return failed(installed.error());
  }
  std::cout << "ok\n";
  return 0;
}

}  // namespace zuvoctl
