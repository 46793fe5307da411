// How downloads are named and put in place: the name rules as tables, the file steps in a
// scratch folder, with the user's own files present.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "runtime/downloads/files.hpp"
#include "runtime/downloads/names.hpp"
#include "runtime/downloads/offer.hpp"

namespace fs = std::filesystem;
using namespace zuvo::runtime::downloads;

namespace {

struct NameCase {
  std::string suggested;
  std::string expected;
};

// Separators, control bytes and each byte of invalid UTF-8 become an underscore, dots and spaces
// are stripped from the ends, and a name with nothing left becomes "download". So
// "../../etc/passwd" loses its leading dots and keeps the rest with underscores for slashes.
TEST(DownloadNames, SuggestedNamesBecomePlainFileNames) {
  const std::string long_stem(300, 'a');
  // 199 two-byte letters are 398 bytes: the cut must fall between letters.
  std::string long_letters;
  for (int i = 0; i < 199; ++i) long_letters += "\xC3\xA9";
  // Results are cut to 200 bytes and a short extension survives the cut: 196 letters plus ".zip".
  // An extension of 40 letters is not kept, so that name is cut like a plain stem. The NUL row
  // passes its length, 9, because a plain literal would end at the NUL.
  const NameCase cases[] = {
      {"logo.svg", "logo.svg"},
      {"Grüße ✓.pdf", "Grüße ✓.pdf"},
      {"README", "README"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"a/b\\c.txt", "a_b_c.txt"},
      {".bashrc", "bashrc"},
      {"...hidden.tar.gz", "hidden.tar.gz"},
      {".", "download"},
      {"..", "download"},
      {"", "download"},
      {" . . ", "download"},
      {"name.  ", "name"},
      {"tab\there\nnl\x7f.txt", "tab_here_nl_.txt"},
      {std::string("nul\0x.bin", 9), "nul_x.bin"},
      {"bad\xFF\xC0\xAFutf8.txt", "bad___utf8.txt"},
      {"\xED\xA0\x80surrogate", "___surrogate"},
      {long_stem + ".zip", std::string(196, 'a') + ".zip"},
      {long_stem, std::string(200, 'a')},
      {long_stem + "." + std::string(40, 'x'), std::string(200, 'a')},
      {long_letters + ".txt", [&] {
         std::string s;
         // 98 letters of two bytes are 196 bytes, which with the four of ".txt" fill the 200
         // exactly.
         for (int i = 0; i < 98; ++i) s += "\xC3\xA9";
         return s + ".txt";
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitise_name(c.suggested), c.expected) << "suggested: " << c.suggested;
}

TEST(DownloadNames, EverySanitisedNameIsAPlainBoundedName) {
  for (std::string_view odd : {"/", "//..//", "a/..", "\\..\\", "....", "x\0y", "\x80\x80"}) {
    const std::string name = sanitise_name(odd);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    // A leading dot would make the finished download a hidden file.
    EXPECT_NE(name.front(), '.') << name;
    EXPECT_LE(name.size(), kMaxNameBytes);
    // Linux file systems commonly allow 255 bytes for one name, so the bounded name has to leave
    // room for what the partial form adds here and for the largest number below.
    EXPECT_LE(part_name(name, "abcdefgh").size(), 255u);
    EXPECT_LE(numbered_name(name, kMaxNumber).size(), 255u);
  }
}

// The taken set stands in for a folder's contents, so the choice of a name is tested without
// touching the disk.
struct FreeCase {
  std::string name;
  std::set<std::string> taken;
  std::string expected;
};

// The bare name is tried first, then (1), (2) and so on, and the first gap wins: with "logo.svg"
// and "logo (2).svg" taken the answer is "logo (1).svg". The number goes before the last
// extension, but the " v2" of "notes. v2" does not count as one, so there the number goes at the
// end.
TEST(DownloadNames, TheFirstFreeNumberedFormIsChosen) {
  const FreeCase cases[] = {
      {"logo.svg", {}, "logo.svg"},
      {"logo.svg", {"logo.svg"}, "logo (1).svg"},
      {"logo.svg", {"logo.svg", "logo (1).svg"}, "logo (2).svg"},
      {"logo.svg", {"logo (1).svg"}, "logo.svg"},
      {"logo.svg", {"logo.svg", "logo (2).svg"}, "logo (1).svg"},
      {"README", {"README"}, "README (1)"},
      {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar (1).gz"},
      {"bashrc", {"bashrc", "bashrc (1)"}, "bashrc (2)"},
      {"notes. v2", {"notes. v2"}, "notes. v2 (1)"},
  };
  for (const auto& c : cases) {
    auto chosen = free_name(c.name, [&](const std::string& n) { return c.taken.contains(n); });
    ASSERT_TRUE(chosen) << c.name;
    EXPECT_EQ(*chosen, c.expected) << c.name;
  }
}

TEST(DownloadNames, TriesAreBoundedAndThenAnError) {
  int asked = 0;
  // The comma expression counts the call and then reports the name as taken, whatever it is.
  auto chosen = free_name("logo.svg", [&](const std::string&) { return ++asked, true; });
  ASSERT_FALSE(chosen);
  EXPECT_EQ(chosen.error(), "no free name for logo.svg in the download folder (1000 tried)");
  // The bare name is asked about too, besides the numbers 1 to kMaxNumber, hence one call more.
  EXPECT_EQ(asked, kMaxNumber + 1);
}

// Gives each test its own new folder under /tmp and removes it with its contents afterwards, so
// tests cannot see each other's files.
class DownloadFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/zuvo-downloads-test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // The temporary stream is closed at the end of the statement, so the text is written out before
  // the next step reads or renames the file.
  static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Lists hidden names as well, so comparing the whole set also reveals a partial file left
  // behind.
  std::set<std::string> entries(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path root_;
};

TEST_F(DownloadFiles, FinishedDownloadsNeverReplaceTheUsersFiles) {
  const fs::path folder = root_;
  write(folder / "logo.svg", "the user's own logo");
  write(folder / "logo (1).svg", "another of the user's");
  // A dangling link is a name in use too.
  fs::create_symlink(folder / "nowhere", folder / "logo (2).svg");
  auto part = part_path(folder, "logo.svg");
  ASSERT_TRUE(part);
  EXPECT_TRUE(part->filename().string().starts_with(".logo.svg.zuvo-part-")) << *part;
  // part_path picks a name without creating the file. symlink_status does not follow links, so a
  // dangling link at that name would be noticed too.
  EXPECT_FALSE(fs::exists(fs::symlink_status(*part)));
  write(*part, "served");
  auto placed = place(*part, folder, "logo.svg");
  ASSERT_TRUE(placed) << placed.error();
  // The plain name, (1) and the dangling link at (2) are in use, so 3 is the first free number.
  EXPECT_EQ(placed->filename(), "logo (3).svg");
  EXPECT_EQ(read(*placed), "served");
  EXPECT_EQ(read(folder / "logo.svg"), "the user's own logo");
  EXPECT_EQ(read(folder / "logo (1).svg"), "another of the user's");
  EXPECT_TRUE(fs::is_symlink(folder / "logo (2).svg"));
  // The partial file is missing from the list: it was moved to its final name, not copied.
  EXPECT_EQ(entries(folder), (std::set<std::string>{"logo.svg", "logo (1).svg", "logo (2).svg", "logo (3).svg"}));
}

TEST_F(DownloadFiles, BothWaysOfRenamingRefuseATakenName) {
  // Both functions keep one contract: 0 on success, the errno value on failure, and no change to
  // either file when the target exists.
  for (auto rename : {rename_no_replace, link_no_replace}) {
    write(root_ / "from", "new");
    write(root_ / "to", "old");
    EXPECT_EQ(rename(root_ / "from", root_ / "to"), EEXIST);
    EXPECT_EQ(read(root_ / "to"), "old");
    EXPECT_EQ(read(root_ / "from"), "new");
    fs::remove(root_ / "to");
    EXPECT_EQ(rename(root_ / "from", root_ / "to"), 0);
    EXPECT_EQ(read(root_ / "to"), "new");
    // For the linking variant this shows that the old name is removed once the new one exists.
    EXPECT_FALSE(fs::exists(root_ / "from"));
    // Clears the target so that the second function starts from the same state as the first.
    fs::remove(root_ / "to");
  }
}

TEST_F(DownloadFiles, APartialFileThatIsGoneIsAnErrorNotAName) {
  auto placed = place(root_ / ".gone.zuvo-part-x", root_, "gone.txt");
  ASSERT_FALSE(placed);
  EXPECT_EQ(placed.error(), "gone.txt cannot be given its name: No such file or directory");
  // The failed attempt leaves no empty "gone.txt" behind.
  EXPECT_TRUE(entries(root_).empty());
}

TEST_F(DownloadFiles, TheFolderIsTheConfiguredOneOrHomeDownloads) {
  const fs::path home = root_ / "home";
  const fs::path configured = root_ / "Fetched";
  fs::create_directories(home);
  fs::create_directories(configured);
  struct Case {
    std::optional<fs::path> configured;
    fs::path expected;
  };
  // A configured folder is used when it exists and is not the home folder itself. No value, an
  // empty path, a missing folder and home all fall back to Downloads under home.
  const Case cases[] = {
      {configured, configured},
      {std::nullopt, home / "Downloads"},
      {fs::path(), home / "Downloads"},
      {root_ / "missing", home / "Downloads"},
      // A desktop without a downloads folder names the home folder itself.
      {home, home / "Downloads"},
  };
  for (const auto& c : cases) {
    auto folder = download_folder(c.configured, home);
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(*folder, c.expected);
  }
  // A configured folder that does not exist is passed over, not created.
  EXPECT_FALSE(fs::exists(root_ / "missing"));
  struct stat info {};
  ASSERT_EQ(::stat((home / "Downloads").c_str(), &info), 0);
  // Nothing in the test makes Downloads, so download_folder did, with access for its owner alone.
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DownloadFiles, AHomeDownloadsThatIsNoFolderIsAnError) {
  // A plain file occupies the name the folder needs; the call has to report that and leave the
  // file as it is.
  write(root_ / "Downloads", "a file, not a folder");
  auto folder = download_folder(std::nullopt, root_);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "the download folder " + (root_ / "Downloads").string() + " cannot be made: it is not a folder");
  EXPECT_EQ(read(root_ / "Downloads"), "a file, not a folder");
}

// An answer is offered when it belongs to the main frame and either cannot be displayed or has the
// disposition type "attachment". The type is matched whole, ignoring case and leading spaces, so
// "attachments", "attach" and an inline answer whose file name contains the word do not count.
TEST(DownloadOffer, MainFrameAnswersTheViewCannotShowOrThatAreAttachmentsAreOffered) {
  struct Row {
    LoadedAnswer answer;
    bool offered;
  };
  const Row table[] = {
      {{.main_frame = true, .displayable = true, .disposition = ""}, false},
      {{.main_frame = true, .displayable = false, .disposition = ""}, true},  // a .zip without a header
      {{.main_frame = true, .displayable = true, .disposition = "attachment; filename=\"logo.svg\""}, true},
      {{.main_frame = true, .displayable = true, .disposition = "  ATTACHMENT"}, true},
      {{.main_frame = true, .displayable = true, .disposition = "inline; filename=\"attachment.svg\""}, false},
      {{.main_frame = true, .displayable = true, .disposition = "attachments"}, false},
      {{.main_frame = true, .displayable = true, .disposition = "attach"}, false},
      // Frames keep the engine's handling.
      {{.main_frame = false, .displayable = false, .disposition = ""}, false},
      {{.main_frame = false, .displayable = true, .disposition = "attachment"}, false},
  };
  for (const Row& row : table)
    EXPECT_EQ(offered_for_download(row.answer), row.offered)
        << row.answer.main_frame << row.answer.displayable << " '" << row.answer.disposition << "'";
}

}  // namespace
