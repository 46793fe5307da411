// The whole path an update takes after the check, as the app runs it: download into memory, check
// the signature, unpack and install. For bench/run-update-bench.sh, which measures its peak memory.
//   zuvo-update-bench URL CA_FILE PUBKEY_B64 SIGNATURE_B64 LOCATION
#include <cstdio>
#include <string>

#include "updater/check/download.hpp"
#include "updater/package/install.hpp"
#include "updater/package/verify.hpp"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s URL CA_FILE PUBKEY_B64 SIGNATURE_B64 LOCATION\n", argv[0]);
    return 2;
  }
  zuvo::updater::HttpOptions http;
  http.extra_ca_file = argv[2];
  const auto ignore_chunk = [](std::size_t, std::optional<std::uint64_t>) {};
  auto package = zuvo::updater::download_package(argv[1], http, ignore_chunk, [] {});
  zuvo::Status done = package ? zuvo::updater::verify_signature(*package, argv[3], argv[4])
                              : zuvo::Status(zuvo::fail(package.error()));
  if (done) done = zuvo::updater::install_package(*package, argv[5]);
  if (!done) {
    std::fprintf(stderr, "%s\n", done.error().c_str());
    return 1;
  }
  return 0;
}
