// libFuzzer target for unpacking an update package (as a signed package would hold it once its
// signature has been checked; the fuzzer reaches the archive reader directly). The first byte picks
// what the rest is: even, the package's bytes as they are (gzip + tar); odd, a tar archive that is
// gzip-compressed here first, so that mutations reach the tar entries and the link checks instead
// of dying in the gzip layer. Each input is unpacked into a fresh scratch folder inside a fixed
// parent, and the parent must hold nothing else afterwards.
// Properties:
// - extract_package never crashes, throws or hangs, and a failure has a text;
// - nothing is written outside the scratch folder: the parent holds only it;
// - after a success, every link in the tree resolves inside it (weakly_canonical stays inside).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include <zlib.h>

#include <vector>

#include "check.hpp"
#include "updater/package/extract.hpp"

namespace {

namespace fs = std::filesystem;
using zuvo::fuzz::check;

// One parent for the whole run, made once; each input gets an empty folder in it.
const fs::path& parent() {
  static const fs::path made = [] {
    std::string pattern = (fs::temp_directory_path() / "zuvo-unpack-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return fs::canonical(pattern);
  }();
  return made;
}

std::vector<uint8_t> gzip(const uint8_t* data, size_t size) {
  z_stream stream{};
  // 31: a gzip header and trailer around the deflate data.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  std::vector<uint8_t> out(deflateBound(&stream, size) + 32);
  stream.next_in = const_cast<uint8_t*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

bool inside(const fs::path& path, const fs::path& root) {
  const auto rel = path.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path into = parent() / "bundle";
  std::error_code ec;
  fs::remove_all(into, ec);
  fs::create_directory(into, ec);
  check(!ec, "the scratch folder is made");
  if (size == 0) return 0;
  std::vector<uint8_t> compressed;
  std::span<const uint8_t> package(data + 1, size - 1);
  if (data[0] & 1) {
    compressed = gzip(package.data(), package.size());
    package = compressed;
  }
  const auto unpacked = zuvo::updater::extract_package(package, into);
  if (!unpacked) {
    check(!unpacked.error().empty(), "a failure has a text");
  } else {
    for (auto it = fs::recursive_directory_iterator(into, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_symlink(ec)) continue;
      const auto resolved = fs::weakly_canonical(it->path(), ec);
      check(ec || resolved == into || inside(resolved, into), "every link resolves inside the bundle");
    }
  }
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(parent(), ec)) {
    (void)entry;
    ++entries;
  }
  check(entries == 1, "nothing is written beside the scratch folder");
  fs::remove_all(into, ec);
  return 0;
}
