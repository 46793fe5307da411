/*
 * Writes a folder tree into a compressed tar file with libarchive. The tree is listed and sorted
 * first; then each path passes the link check, gets a header filled from the disk and cleaned of
 * owner data, and, for a regular file with content, has its bytes streamed in after that header.
 * One entry object is reused for all paths, so it is cleared at the start of each round. The first
 * failure ends the packing.
 */
#include "updater/package/pack.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <archive.h>
#include <archive_entry.h>

#include "base/owner.hpp"
#include "base/text.hpp"
#include "updater/package/archive_owners.hpp"

namespace zuvo::updater {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLinkOutsideFormat = "Refusing to pack {}: the link leads outside the bundle";
constexpr std::string_view kUnknownArchiveError = "The update package could not be written";

// libarchive may have no text for an error, and a std::string must not be built from null.
std::string error_of(archive* a) {
  const char* text = archive_error_string(a);
  return text ? std::string(text) : std::string(kUnknownArchiveError);
}

// Purely a comparison of paths, so the target need not exist. It relies on `root` being canonical
// and on `link` lying under it.
bool link_stays_inside(const fs::path& link, const fs::path& root) {
  std::error_code ec;
  const auto target = fs::read_symlink(link, ec);
  if (ec || target.empty() || target.is_absolute()) return false;
  // A relative target counts from the link's own folder. With root /r/App, the link /r/App/a/b to
  // "../c" resolves to /r/App/c and stays inside; "../../c" gives /r/c and is refused. Comparing
  // whole path components also keeps /r/App2 from passing as /r/App.
  const auto resolved = (link.parent_path() / target).lexically_normal();
  return std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end()).first == root.end();
}

Status write_contents(archive* writer, const fs::path& file) {
  const UniqueFd in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return fail(std::generic_category().message(errno));
  // Files go through in pieces of up to 1 MiB, so a large one is never held in memory whole.
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const auto got = ::read(in.get(), buffer.data(), buffer.size());
    if (got < 0) {
      // A signal interrupted the read before any data arrived; nothing is lost by trying again.
      if (errno == EINTR) continue;
      return fail(std::generic_category().message(errno));
    }
    if (got == 0) return {};
    if (archive_write_data(writer, buffer.data(), static_cast<size_t>(got)) < 0) return fail(error_of(writer));
  }
}

}  // namespace

Status pack_bundle(const fs::path& bundle_dir, const fs::path& out_file) {
  std::error_code ec;
  // The canonical form resolves links and drops a trailing slash, which would otherwise leave
  // filename() empty below.
  const auto root = fs::canonical(bundle_dir, ec);
  if (ec) return fail(ec.message());
  std::vector<fs::path> paths{root};
  // The iterator does not descend into links to folders, so such a link is listed as one entry.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    paths.push_back(it->path());
  if (ec) return fail(ec.message());
  // The root stays first, and a folder sorts before what it contains, so its entry precedes theirs
  // in the archive.
  std::sort(paths.begin() + 1, paths.end());  // the same bundle gives the same package

  ArchiveReader disk(archive_read_disk_new());
  ArchiveWriter writer(archive_write_new());
  ArchiveEntry entry(archive_entry_new());
  if (!disk || !writer || !entry) return fail(std::string(kUnknownArchiveError));
  // Describes a link as a link instead of as the file it points to.
  archive_read_disk_set_symlink_physical(disk.get());
  archive_write_set_format_pax_restricted(writer.get());
  archive_write_add_filter_gzip(writer.get());
  if (archive_write_open_filename(writer.get(), out_file.c_str()) != ARCHIVE_OK) return fail(error_of(writer.get()));

  const auto top = root.filename();
  for (const auto& path : paths) {
    // With root /r/App, /r/App/x/y becomes App/x/y; normalising removes the "." that the root's
    // own relative path yields.
    const auto name = (top / path.lexically_relative(root)).lexically_normal();
    if (fs::is_symlink(fs::symlink_status(path)) && !link_stays_inside(path, root)) {
      return fail(fill(kLinkOutsideFormat, {name.string()}));
    }
    archive_entry_clear(entry.get());
    archive_entry_copy_sourcepath(entry.get(), path.c_str());
    if (archive_read_disk_entry_from_file(disk.get(), entry.get(), -1, nullptr) != ARCHIVE_OK)
      return fail(error_of(disk.get()));
    // Replaces the name taken from the disk, so that no absolute path of the build machine gets
    // into the package.
    archive_entry_set_pathname(entry.get(), name.c_str());
    // Who built the release is nobody's business on the user's machine.
    archive_entry_set_uid(entry.get(), 0);
    archive_entry_set_gid(entry.get(), 0);
    archive_entry_set_uname(entry.get(), "");
    archive_entry_set_gname(entry.get(), "");
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK) return fail(error_of(writer.get()));
    if (archive_entry_filetype(entry.get()) == AE_IFREG && archive_entry_size(entry.get()) > 0)
      if (auto written = write_contents(writer.get(), path); !written) return written;
  }
  // Closing writes the end of the archive and flushes the compressor, so an error such as a full
  // disk may show up only here.
  if (archive_write_close(writer.get()) != ARCHIVE_OK) return fail(error_of(writer.get()));
  return {};
}

}  // namespace zuvo::updater
