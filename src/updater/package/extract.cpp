#include "updater/package/extract.hpp"

#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <archive.h>
#include <archive_entry.h>

#include "base/text.hpp"
#include "updater/package/archive_owners.hpp"

namespace zuvo::updater {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRefusedFormat = "Refusing to extract {}: it leads outside the bundle";
constexpr std::string_view kSpecialFileFormat = "Refusing to extract {}: not a file, folder or link";
constexpr std::string_view kHardLinkFormat =
    "Refusing to extract {}: a hard link must name a regular file unpacked before it, reached without links";
constexpr std::string_view kLinkLoopFormat = "Refusing to extract {}: it passes through more than 40 links";
constexpr std::string_view kUnknownArchiveError = "The update package could not be unpacked";
constexpr std::string_view kNotGzip = "Invalid updater package: it is not a gzip-compressed tar archive";

// As the kernel's path lookup: a resolution that meets more links than this gives up.
constexpr int kMaxLinkHops = 40;

using Reader = ArchiveReader;
using Writer = ArchiveWriter;

std::string error_of(archive* a) {
  const char* text = archive_error_string(a);
  return text ? std::string(text) : std::string(kUnknownArchiveError);
}

std::string refused(std::string_view path) { return fill(kRefusedFormat, {path}); }

// The path below the archive's top-level folder: empty for the folder itself, nothing for a path
// that is absolute or climbs with "..".
std::optional<fs::path> inner_path(std::string_view archive_path) {
  if (archive_path.starts_with('/')) return std::nullopt;
  fs::path rest;
  bool first = true;
  for (const auto& part : fs::path(archive_path)) {
    if (part == "..") return std::nullopt;
    if (part.empty() || part == ".") continue;
    if (first) {
      first = false;
      continue;
    }
    rest /= part;
  }
  return rest;
}

bool within(const fs::path& path, const fs::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

// A symbolic link's target, read from where the link lives, must stay inside `root` (lexically;
// the walk after unpacking checks where links really lead).
bool link_stays_inside(const fs::path& link, std::string_view target, const fs::path& root) {
  if (target.empty() || target.starts_with('/')) return false;
  return within((link.parent_path() / target).lexically_normal(), root);
}

// Whether `inner` (a path below `root`, without "." or "..") names a regular file reached through
// real folders only: a hard link to a link would copy the link to a place where its relative target
// means something else.
bool regular_file_inside(const fs::path& root, const fs::path& inner) {
  std::error_code ec;
  fs::path here = root;
  for (auto part = inner.begin(); part != inner.end(); ++part) {
    here /= *part;
    const auto status = fs::symlink_status(here, ec);
    if (ec) return false;
    const bool last = std::next(part) == inner.end();
    if (last ? !fs::is_regular_file(status) : !fs::is_directory(status)) return false;
  }
  return true;
}

enum class Resolution { Inside, Outside, TooManyLinks };

// Where the symbolic link `link` (a path in a real folder of `root`) really leads, followed component
// by component through the unpacked tree, as the kernel would. A component that does not exist or
// is not a folder is taken lexically from there on: today it leads nowhere, but whatever appears
// there later must not be reachable as a way out either. Work is bounded by kMaxLinkHops.
Resolution resolve_link(const fs::path& root, const fs::path& link) {
  std::error_code ec;
  fs::path here = link.parent_path();  // a real folder inside root: no component of it is a link
  std::size_t depth = 0;
  for (const auto& part : here.lexically_relative(root))
    if (!part.empty() && part != ".") ++depth;
  std::deque<fs::path> pending{link.filename()};
  int hops = 0;
  while (!pending.empty()) {
    const fs::path part = std::move(pending.front());
    pending.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (depth == 0) return Resolution::Outside;
      here = here.parent_path();
      --depth;
      continue;
    }
    const auto next = here / part;
    const auto status = fs::symlink_status(next, ec);
    if (!ec && fs::is_symlink(status)) {
      if (++hops > kMaxLinkHops) return Resolution::TooManyLinks;
      const auto target = fs::read_symlink(next, ec);
      if (ec || target.empty() || target.is_absolute()) return Resolution::Outside;
      pending.insert(pending.begin(), target.begin(), target.end());
      continue;
    }
    here = next;
    ++depth;
  }
  return Resolution::Inside;
}

// Links can be chained so that each looks harmless alone; once everything is written, every link
// must really resolve inside `root`, whether or not what it names exists.
Status check_links(const fs::path& root) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_symlink(ec)) continue;
    const auto name = it->path().lexically_relative(root).string();
    switch (resolve_link(root, it->path())) {
      case Resolution::Inside: break;
      case Resolution::Outside: return fail(refused(name));
      case Resolution::TooManyLinks: return fail(fill(kLinkLoopFormat, {name}));
    }
  }
  if (ec) return fail(ec.message());
  return {};
}

}  // namespace

Status extract_package(std::span<const std::uint8_t> package, const fs::path& into) {
  Reader reader(archive_read_new());
  Writer writer(archive_write_disk_new());
  if (!reader || !writer) return fail(std::string(kUnknownArchiveError));
  // The package format is gzip + tar; a plain tar is refused below.
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  // The rewritten paths are absolute (inside `into`), so ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS
  // cannot be used; absolute archive paths are refused above instead.
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                   ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME);
  archive_write_disk_set_standard_lookup(writer.get());
  if (archive_read_open_memory(reader.get(), package.data(), package.size()) != ARCHIVE_OK)
    return fail(error_of(reader.get()));
  if (archive_filter_code(reader.get(), 0) != ARCHIVE_FILTER_GZIP) return fail(std::string(kNotGzip));

  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) return fail(error_of(reader.get()));
    const char* name = archive_entry_pathname(entry);
    const std::string archive_path = name ? name : "";
    const auto rest = inner_path(archive_path);
    if (!rest) return fail(refused(archive_path));
    if (rest->empty()) continue;  // the top-level folder itself: `into` takes its place
    const auto target = into / *rest;

    const auto type = archive_entry_filetype(entry);
    if (const char* hardlink = archive_entry_hardlink(entry)) {
      const auto link_rest = inner_path(hardlink);
      if (!link_rest || link_rest->empty()) return fail(refused(archive_path));
      if (!regular_file_inside(into, *link_rest)) return fail(fill(kHardLinkFormat, {archive_path}));
      archive_entry_set_hardlink(entry, (into / *link_rest).c_str());
    } else if (type == AE_IFLNK) {
      const char* link = archive_entry_symlink(entry);
      if (!link || !link_stays_inside(target, link, into)) return fail(refused(archive_path));
    } else if (type != AE_IFREG && type != AE_IFDIR) {
      return fail(fill(kSpecialFileFormat, {archive_path}));
    }
    archive_entry_set_pathname(entry, target.c_str());

    if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN) return fail(error_of(writer.get()));
    if (archive_entry_size(entry) > 0) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      int read;
      while ((read = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK)
        if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN)
          return fail(error_of(writer.get()));
      if (read != ARCHIVE_EOF) return fail(error_of(reader.get()));
    }
    if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN) return fail(error_of(writer.get()));
  }
  // Folder times and modes are set when the writer closes.
  if (archive_write_close(writer.get()) != ARCHIVE_OK) return fail(error_of(writer.get()));
  return check_links(into);
}

}  // namespace zuvo::updater
