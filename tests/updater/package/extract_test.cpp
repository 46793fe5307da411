// Unpacking: the top-level folder dropped, modes and inside links kept, nothing written outside.
#include "updater/package/extract.hpp"

#include <gtest/gtest.h>

#include "test_files.hpp"

namespace zuvo::updater {
namespace {

using namespace test;
namespace fs = std::filesystem;
using E = ArchiveEntry;

// Each expected path is the archive path less its first component: Other.app/Contents/MacOS/zuvo
// must land at staging/Contents/MacOS/zuvo. Symlink targets keep their text, while a hard link's
// target is an archive path and loses its top folder too.
TEST(ExtractPackage, DropsTheTopFolderAndKeepsModesAndInsideLinks) {
  Scratch scratch;
  const auto into = scratch / "staging";
  fs::create_directory(into);
  const auto package = make_tar_gz({
      {E::Dir, "Other.app/", "", 0755},
      {E::File, "Other.app/Contents/MacOS/zuvo", "#!/bin/sh\n", 0755},
      {E::File, "Other.app/Contents/Versions/A/lib", "lib", 0644},
      {E::Symlink, "Other.app/Contents/Versions/Current", "A"},
      {E::Symlink, "Other.app/Contents/lib", "Versions/Current/lib"},
      {E::Hardlink, "Other.app/Contents/lib-copy", "Other.app/Contents/Versions/A/lib"},
  });
  ASSERT_EQ(error_or(extract_package(package, into), "ok"), "ok");
  EXPECT_EQ(read_file(into / "Contents/MacOS/zuvo"), "#!/bin/sh\n");
  // One file is packed as 0755 and the other as 0644, so giving both the same mode fails one of
  // these two checks.
  EXPECT_NE(fs::status(into / "Contents/MacOS/zuvo").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(fs::status(into / "Contents/Versions/A/lib").permissions() & fs::perms::owner_exec, fs::perms::none);
  // The stored text is checked first; reading through the link then goes by way of Current -> A to
  // Contents/Versions/A/lib.
  EXPECT_EQ(fs::read_symlink(into / "Contents/lib"), "Versions/Current/lib");
  EXPECT_EQ(read_file(into / "Contents/lib"), "lib");
  EXPECT_EQ(read_file(into / "Contents/lib-copy"), "lib");
  EXPECT_FALSE(fs::exists(into / "Other.app"));
}

// A package that must be refused, with the text naming why, and nothing written beside the folder.
struct Refused {
  const char* name;
  std::vector<E> entries;
  // Compared as a whole with the returned text, so it must not be empty: an accepted package also
  // reads as empty.
  std::string error;
};

template <std::size_t N>
void expect_refused(const Refused (&cases)[N]) {
  for (const auto& c : cases) {
    // A new folder for each case keeps one case's leftovers from deciding the next.
    Scratch scratch;
    const auto into = scratch / "staging";
    fs::create_directory(into);
    EXPECT_EQ(error_or(extract_package(make_tar_gz(c.entries), into), ""), c.error) << c.name;
    // With top dropped, top/a/../../evil becomes a/../../evil, which from staging is scratch/evil.
    EXPECT_FALSE(fs::exists(scratch / "evil")) << c.name;
  }
}

TEST(ExtractPackage, RefusesEntriesThatLeadOutside) {
  // A refusal quotes the entry as packed (top/out) or, for the chained links, the path with the
  // top folder gone (a); the texts must match either form exactly.
  const Refused cases[] = {
      {"dot-dot first", {{E::File, "../evil", "x"}}, "Refusing to extract ../evil: it leads outside the bundle"},
      {"dot-dot inside", {{E::File, "top/a/../../evil", "x"}}, "Refusing to extract top/a/../../evil: it leads outside the bundle"},
      {"absolute", {{E::File, "/tmp/evil", "x"}}, "Refusing to extract /tmp/evil: it leads outside the bundle"},
      {"link out", {{E::Symlink, "top/out", "../../etc"}}, "Refusing to extract top/out: it leads outside the bundle"},
      {"absolute link", {{E::Symlink, "top/out", "/etc/passwd"}}, "Refusing to extract top/out: it leads outside the bundle"},
      {"hard link out", {{E::Hardlink, "top/out", "../etc/passwd"}}, "Refusing to extract top/out: it leads outside the bundle"},
      // Each link alone stays inside; together "a" names the staging folder's parent.
      {"chained links", {{E::Symlink, "top/b", "."}, {E::Symlink, "top/a", "b/.."}},
       "Refusing to extract a: it leads outside the bundle"},
  };
  expect_refused(cases);
}

// Each link below looks harmless read lexically; only following the links that really exist in the
// unpacked tree shows where it leads.
TEST(ExtractPackage, RefusesLinksWhoseRealResolutionLeavesOrLoops) {
  constexpr std::string_view kHardLink =
      ": a hard link must name a regular file unpacked before it, reached without links";
  // In the first case b is the staging folder itself, so b/../escaped leads to its parent although
  // the text reduces to escaped. In the second, top/d/s stays inside because ../evil is taken from
  // d; a hard link to it at top/h would carry the same text one level up, where it leads out.
  const Refused cases[] = {
      {"through a link to its own folder, target missing",
       {{E::Symlink, "top/b", "."}, {E::Symlink, "top/a", "b/../escaped"}},
       "Refusing to extract a: it leads outside the bundle"},
      {"hard link to a deeper link",
       {{E::Dir, "top/d/", ""}, {E::Symlink, "top/d/s", "../evil"}, {E::Hardlink, "top/h", "top/d/s"}},
       "Refusing to extract top/h" + std::string(kHardLink)},
      {"hard link through a linked folder",
       {{E::File, "top/d/f", "x"}, {E::Symlink, "top/l", "d"}, {E::Hardlink, "top/h", "top/l/f"}},
       "Refusing to extract top/h" + std::string(kHardLink)},
      {"hard link to a folder", {{E::Dir, "top/d/", ""}, {E::Hardlink, "top/h", "top/d"}},
       "Refusing to extract top/h" + std::string(kHardLink)},
      {"link to itself", {{E::Symlink, "top/a", "a"}}, "Refusing to extract a: it passes through more than 40 links"},
  };
  expect_refused(cases);
}

TEST(ExtractPackage, KeepsLinksThatStayInsideEvenWhenTheyLeadNowhere) {
  Scratch scratch;
  const auto into = scratch / "staging";
  fs::create_directory(into);
  // From d/e, ../../d/e/f climbs to staging and comes back down to d/e/f. via-here passes here
  // twice, each time staying at staging, then follows up to the same file.
  const auto package = make_tar_gz({
      {E::File, "top/d/e/f", "f"},
      {E::Symlink, "top/d/e/up", "../../d/e/f"},
      {E::Symlink, "top/here", "."},
      {E::Symlink, "top/via-here", "here/here/d/e/up"},
      {E::Symlink, "top/dangling", "missing/../d/none"},
  });
  ASSERT_EQ(error_or(extract_package(package, into), "ok"), "ok");
  EXPECT_EQ(read_file(into / "via-here"), "f");
  // The folder named missing does not exist, so the link cannot be opened and only its text is
  // checked.
  EXPECT_EQ(fs::read_symlink(into / "dangling"), "missing/../d/none");
}

TEST(ExtractPackage, RefusesATarThatIsNotGzipCompressed) {
  Scratch scratch;
  const auto package = make_plain_tar({{E::File, "top/file", "x"}});
  EXPECT_EQ(error_or(extract_package(package, scratch.path()), ""),
            "Invalid updater package: it is not a gzip-compressed tar archive");
  EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST(ExtractPackage, DamagedDataGivesTheReadersText) {
  Scratch scratch;
  auto package = make_tar_gz({{E::File, "top/file", std::string(4096, 'z')}});
  // Twenty bytes keep the gzip signature but cut the stream short, so the failure comes while
  // reading.
  const auto damaged = std::vector<std::uint8_t>(package.begin(), package.begin() + 20);
  EXPECT_FALSE(error_or(extract_package(damaged, scratch.path()), "").empty());
  const std::vector<std::uint8_t> not_gzip = bytes_of("this is not a package at all, just some words");
  const auto text = error_or(extract_package(not_gzip, scratch.path()), "");
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find("Refusing"), std::string::npos) << text;
}

}  // namespace
}  // namespace zuvo::updater
