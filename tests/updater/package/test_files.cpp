/*
 * Builds test archives in memory with libarchive and handles the files, folders and shell commands
 * the tests need. Both archive makers go through make_tar and differ only in the gzip filter, so a
 * plain tar has the same entries as its compressed twin. Entries are written unchecked and in the
 * given order, which lets a test pack escaping paths or links. Only Scratch owns anything lasting:
 * a folder removed with the object.
 */
#include "test_files.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include <archive.h>
#include <archive_entry.h>

namespace zuvo::updater::test {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> make_tar(const std::vector<ArchiveEntry>& entries, bool gzip) {
  // A fixed 4 MiB: libarchive writes into this memory and does not grow it, so the finished
  // archive must fit.
  std::vector<std::uint8_t> buffer(4 << 20);
  size_t used = 0;
  std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
  archive_write_set_format_pax_restricted(writer.get());
  if (gzip) archive_write_add_filter_gzip(writer.get());
  archive_write_open_memory(writer.get(), buffer.data(), buffer.size(), &used);
  for (const auto& e : entries) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entry.get(), e.path.c_str());
    archive_entry_set_perm(entry.get(), e.mode);
    archive_entry_set_mtime(entry.get(), 1700000000, 0);
    switch (e.kind) {
      case ArchiveEntry::File:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // The size must be known before the header is written, as tar stores it ahead of the data.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(e.content.size()));
        break;
      case ArchiveEntry::Dir:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      case ArchiveEntry::Symlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), e.content.c_str());
        break;
      case ArchiveEntry::Hardlink:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // For links, content holds the target. A hard link gets no size and no data of its own.
        archive_entry_set_hardlink(entry.get(), e.content.c_str());
        break;
    }
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK)
      throw std::runtime_error(archive_error_string(writer.get()));
    if (e.kind == ArchiveEntry::File) archive_write_data(writer.get(), e.content.data(), e.content.size());
  }
  // Closing flushes the compressor and writes the archive's end, so used is final only after it.
  archive_write_close(writer.get());
  buffer.resize(used);
  return buffer;
}

}  // namespace

std::vector<std::uint8_t> make_tar_gz(const std::vector<ArchiveEntry>& entries) { return make_tar(entries, true); }
std::vector<std::uint8_t> make_plain_tar(const std::vector<ArchiveEntry>& entries) { return make_tar(entries, false); }

// Missing parent folders are made and old content is replaced. The chmod sets the exact mode
// whatever the umask.
void write_file(const fs::path& path, const std::string& content, int mode) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// Gives the exit status, or -1 if the shell was ended by a signal or could not be started.
int sh(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Scratch::Scratch() {
  std::string pattern = (fs::temp_directory_path() / "zuvo-package-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  // Links in the temporary path are resolved, so paths can be compared as text.
  path_ = fs::canonical(pattern);
}

Scratch::~Scratch() {
  // Folders left without write permission would otherwise keep their contents from being removed.
  sh("chmod -R u+rwx '" + path_.string() + "' 2>/dev/null");
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace zuvo::updater::test
