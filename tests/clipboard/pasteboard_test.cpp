#include "clipboard/pasteboard/pasteboard.hpp"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/owner.hpp"
#include "clipboard/pasteboard/utf8_lossy.hpp"

namespace zuvo::clipboard {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string and no error, so a caller that must tell
// missing from empty has to check for the file first.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, std::string_view text) {
  // The unnamed stream closes at the end of the statement, so a tool started next sees the
  // complete content.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A call's outcome as the page would read it.
std::string said(const Status& status) { return status ? "success" : status.error(); }

// Sets a variable and on destruction restores the old value, or removes the variable if there was
// none. Guards on the same name must end in reverse order of creation. The name is kept as a
// pointer, so it has to outlive the guard, as string literals do.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value must be copied before setenv, which may invalidate the pointer from getenv.
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// What one run of a stand-in tool saw.
struct Call {
  std::vector<std::string> arguments;
  std::optional<std::string> input;   // unset when the tool did not read it
  std::vector<std::string> paths;     // the temporary files the script names, in script order
  std::vector<std::string> contents;  // those files' contents while the tool ran
  std::vector<std::string> modes;     // and their "ls -l" modes
};

// The stand-ins come first on the search path, the temporary directory is the test's own, and the
// files under control/ tell the stand-ins how to behave.
class Pasteboard : public ::testing::Test {
 protected:
  Pasteboard() {
    // temp_directory_path() looks at TMPDIR, so the root is made before TMPDIR is pointed into it.
    std::string pattern = (fs::temp_directory_path() / "zuvo-pasteboard-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    for (const char* dir : {"calls", "control", "tmp", "empty"}) fs::create_directory(root_ / dir);
    stand_in_dir_.emplace("ZUVO_STAND_IN_DIR", root_.string());
    path_.emplace("PATH", std::string(ZUVO_STAND_INS) + ":" + ::getenv("PATH"));
    tmpdir_.emplace("TMPDIR", temp_dir().string());
  }
  ~Pasteboard() override {
    // The variables are restored before the folders they name are deleted. path_ may have been
    // replaced by hide_tools(): emplace destroys the old guard first, which puts the original PATH
    // back, so the new guard saves the original too.
    tmpdir_.reset();
    path_.reset();
    stand_in_dir_.reset();
    fs::remove_all(root_);
  }

  fs::path temp_dir() const { return root_ / "tmp"; }

  void tell(const std::string& name, std::string_view content) { write_file(root_ / "control" / name, content); }
  // Control files stay in force until removed, so a test with several rows resets them before each
  // one.
  void forget_control() {
    fs::remove_all(root_ / "control");
    fs::create_directory(root_ / "control");
  }
  void forget_calls() {
    fs::remove_all(root_ / "calls");
    fs::create_directory(root_ / "calls");
  }
  // Searching only an empty folder: no tool can be found.
  void hide_tools() { path_.emplace("PATH", (root_ / "empty").string()); }

  // Rebuilds a Call from each folder recorded for the tool: argc says how many argN files to read,
  // and line N of paths belongs to fileN and modeN. Folders come in no fixed order, so a test with
  // several runs must not rely on their position.
  std::vector<Call> calls(const std::string& tool) const {
    std::vector<Call> found;
    for (const auto& entry : fs::directory_iterator(root_ / "calls")) {
      // rfind with position 0 can match only at the start of the name, and the added dot keeps out
      // tools whose names merely begin alike.
      if (entry.path().filename().string().rfind(tool + ".", 0) != 0) continue;
      const fs::path dir = entry.path();
      Call call;
      const int count = std::stoi(read_file(dir / "argc"));
      for (int i = 1; i <= count; ++i) call.arguments.push_back(read_file(dir / ("arg" + std::to_string(i))));
      // read_file would return an empty string for a missing file as well, so the check keeps "did
      // not read" apart from "read nothing".
      if (fs::exists(dir / "stdin")) call.input = read_file(dir / "stdin");
      std::istringstream paths(read_file(dir / "paths"));
      for (std::string line; std::getline(paths, line);) {
        call.paths.push_back(line);
        const std::string n = std::to_string(call.paths.size());
        call.contents.push_back(read_file(dir / ("file" + n)));
        std::string mode = read_file(dir / ("mode" + n));
        // Keeps the first line only; without a newline, find gives npos and substr keeps the whole
        // text.
        call.modes.push_back(mode.substr(0, mode.find('\n')));
      }
      found.push_back(std::move(call));
    }
    return found;
  }

  // Counts only the writers' own zuvo_clip_ files, so other files that a test puts in the
  // temporary folder do not matter.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp_dir()))
      if (entry.path().filename().string().rfind("zuvo_clip_", 0) == 0) names.push_back(entry.path().string());
    return names;
  }

 private:
  fs::path root_;
  std::optional<ScopedEnv> stand_in_dir_, path_, tmpdir_;
};

// Every child of this process has been reaped, whichever way its call ended.
bool no_child_left() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

std::string png_script(const std::string& path) {
  return "set the clipboard to (read (POSIX file \"" + path + "\") as «class PNGf»)";
}

// The script is compared character for character, so the indentation counts. The files are listed
// as SVG, PDF, PNG, while write_multi_flavor_via_jxa takes SVG, PNG, PDF.
std::string jxa_script(const std::string& svg, const std::string& pdf, const std::string& png) {
  const std::string lines[] = {
      "",
      std::string(8, ' ') + "ObjC.import(\"AppKit\");",
      std::string(8, ' ') + "const pb = $.NSPasteboard.generalPasteboard;",
      std::string(8, ' ') + "pb.clearContents;",
      std::string(8, ' ') + "const items = [",
      std::string(12, ' ') + "[\"public.svg-image\", \"" + svg + "\"],",
      std::string(12, ' ') + "[\"com.adobe.pdf\", \"" + pdf + "\"],",
      std::string(12, ' ') + "[\"public.png\", \"" + png + "\"]",
      std::string(8, ' ') + "];",
      std::string(8, ' ') + "for (const [uti, path] of items) {",
      std::string(12, ' ') + "const data = $.NSData.dataWithContentsOfFile(path);",
      std::string(12, ' ') + "if (data) {",
      std::string(16, ' ') + "pb.setDataForType(data, uti);",
      std::string(12, ' ') + "}",
      std::string(8, ' ') + "}",
      std::string(8, ' '),
  };
  std::string script;
  // Newlines go between the lines only: the empty first line makes the script start with one, and
  // the script ends with eight spaces and no newline.
  for (std::size_t i = 0; i < std::size(lines); ++i) script += (i == 0 ? "" : "\n") + lines[i];
  return script;
}

// zuvo_clip_<pid>_<call>_<random>.<extension>, in the temporary directory.
std::regex own_file(const fs::path& dir, const std::string& extension) {
  // The group captures the call number and the random part, which the three files of one call have
  // in common.
  return std::regex(dir.string() + "/zuvo_clip_" + std::to_string(::getpid()) + "_([0-9]+_[0-9a-f]{8})\\." +
                    extension);
}

// A path that does not fit yields a text containing the path, so a failed comparison shows it and
// two different bad paths never count as equal.
std::string stem_of(const std::string& path, const std::regex& pattern) {
  std::smatch match;
  return std::regex_match(path, match, pattern) ? match[1].str() : "(no match: " + path + ")";
}

TEST_F(Pasteboard, PngWriterRunsTheOneLinerOnAFileOfItsOwn) {
  // The explicit length of 10 keeps the zero byte and the ff after it; without it the string would
  // end at the zero byte.
  const std::string png("\x89PNG\r\n\x1a\n\0\xff", 10);
  ASSERT_EQ(said(write_png_via_osascript(bytes(png))), "success");

  const auto ran = calls("osascript");
  ASSERT_EQ(ran.size(), 1u);
  ASSERT_EQ(ran[0].paths.size(), 1u);
  const std::string& path = ran[0].paths[0];
  EXPECT_EQ(ran[0].arguments, (std::vector<std::string>{"-e", png_script(path)}));
  // Empty but not unset: the tool read its standard input and found it at its end.
  EXPECT_EQ(ran[0].input, "");
  EXPECT_TRUE(std::regex_match(path, own_file(temp_dir(), "png"))) << path;
  EXPECT_EQ(ran[0].contents[0], png);
  // Readable and writable by the owner alone while the tool runs.
  EXPECT_EQ(ran[0].modes[0], "-rw-------");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Pasteboard, MultiFlavorWriterRunsTheScriptOnFilesOfItsOwn) {
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>Zoë ✓</title></svg>\n";
  const std::string png("\x89PNG\0png", 8);
  const std::string pdf = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
  ASSERT_EQ(said(write_multi_flavor_via_jxa(svg, bytes(png), bytes(pdf))), "success");

  const auto ran = calls("osascript");
  ASSERT_EQ(ran.size(), 1u);
  ASSERT_EQ(ran[0].paths.size(), 3u);
  const auto& paths = ran[0].paths;  // in script order: SVG, PDF, PNG
  EXPECT_EQ(ran[0].arguments,
            (std::vector<std::string>{"-l", "JavaScript", "-e", jxa_script(paths[0], paths[1], paths[2])}));
  EXPECT_EQ(ran[0].input, "");
  const std::string stem = stem_of(paths[0], own_file(temp_dir(), "svg"));
  EXPECT_EQ(stem_of(paths[1], own_file(temp_dir(), "pdf")), stem);
  EXPECT_EQ(stem_of(paths[2], own_file(temp_dir(), "png")), stem);
  // Contents are in script order, so PDF and PNG swapped between the parameters and the script
  // would show here.
  EXPECT_EQ(ran[0].contents, (std::vector<std::string>{svg, pdf, png}));
  EXPECT_EQ(ran[0].modes, (std::vector<std::string>(3, "-rw-------")));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// The first four strings become control files, and an empty one means no file. A message_tail that
// is set but empty expects a failure with nothing after the prefix, as when the tool is killed
// silently.
struct ToolOutcome {
  std::string exit, signal, out, err;
  std::optional<std::string> message_tail;  // unset: success
};

TEST_F(Pasteboard, WritersReportTheToolsErrorTextAsItCame) {
  // The exit decides the outcome: status 0 is a success even with a warning on stderr, and stdout
  // never enters the message. In the second row the stray bytes ff and fe are replaced one by one,
  // while the cut-off pair e2 82 becomes a single mark.
  const ToolOutcome outcomes[] = {
      {"1", "", "", "execution error: Not authorised. (-1743)\n", "execution error: Not authorised. (-1743)\n"},
      {"1", "", "", "  bad \xff\xfe bytes, cut \xe2\x82\n", "  bad \uFFFD\uFFFD bytes, cut \uFFFD\n"},
      {"", "KILL", "", "", ""},
      {"", "TERM", "", "dying\n", "dying\n"},
      {"0", "", "noise on stdout", "a warning\n", std::nullopt},
      // Much more than a pipe holds on both streams: neither may stall the other.
      {"3", "", std::string(300000, 'o'), std::string(300000, 'e'), std::string(300000, 'e')},
  };
  for (const auto& outcome : outcomes) {
    forget_control();
    if (!outcome.exit.empty()) tell("exit", outcome.exit);
    if (!outcome.signal.empty()) tell("signal", outcome.signal);
    if (!outcome.out.empty()) tell("stdout", outcome.out);
    if (!outcome.err.empty()) tell("stderr", outcome.err);
    const Status png = write_png_via_osascript(bytes("png"));
    const Status multi = write_multi_flavor_via_jxa("<svg/>", bytes("png"), bytes("pdf"));
    if (outcome.message_tail) {
      EXPECT_EQ(said(png), "Failed to copy image to clipboard: " + *outcome.message_tail) << outcome.err;
      EXPECT_EQ(said(multi), "Failed to copy SVG to clipboard: " + *outcome.message_tail) << outcome.err;
    } else {
      EXPECT_EQ(said(png), "success");
      EXPECT_EQ(said(multi), "success");
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

TEST_F(Pasteboard, WritersThatCannotStartTheToolLeaveNoFiles) {
  hide_tools();
  // The tool is started only after its temporary files are written, so a failed start still has
  // files to remove.
  EXPECT_EQ(said(write_png_via_osascript(bytes("png"))), "Failed to copy image: No such file or directory");
  EXPECT_EQ(said(write_multi_flavor_via_jxa("<svg/>", bytes("png"), bytes("pdf"))),
            "Failed to run clipboard script: No such file or directory");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Pasteboard, WritersThatCannotWriteTheFirstFileNeverRunTheTool) {
  // Hides the fixture's own TMPDIR guard. It ends with the test body, before the fixture is
  // destroyed, so the two are undone in the right order.
  ScopedEnv missing("TMPDIR", (temp_dir() / "missing").string());
  EXPECT_EQ(said(write_png_via_osascript(bytes("png"))), "Failed to write temp file: No such file or directory");
  EXPECT_EQ(said(write_multi_flavor_via_jxa("<svg/>", bytes("png"), bytes("pdf"))),
            "Failed to write temp SVG: No such file or directory");
  EXPECT_EQ(calls("osascript").size(), 0u);
}

// A file size limit makes one chosen write fail part way through.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    struct sigaction ignore {};
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit fails with "File too large" instead, so this has to come before the limit is lowered.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &saved_action_);
    rlimit limited = saved_;
    // Only the soft limit drops; the hard limit stays, which lets the destructor raise the soft
    // one again without privileges.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::sigaction(SIGXFSZ, &saved_action_, nullptr);
  }

 private:
  rlimit saved_{};
  struct sigaction saved_action_ {};
};

TEST_F(Pasteboard, AFailedLaterWriteTakesTheCallsEarlierFilesAway) {
  const std::string small = "fits";
  // 2 << 20 is 2097152 bytes, twice the 1 << 20 limit set below, so writing it fails part way.
  const std::string large(2 << 20, 'x');
  struct Row {
    // References spare a copy of the large string per row; small and large outlive the table.
    const std::string &svg, &png, &pdf;
    std::string message;
  };
  // The large data moves along the order in which the files are written, so in the last row the
  // SVG and PNG are already complete and must be removed too.
  const Row rows[] = {
      {large, small, small, "Failed to write temp SVG: File too large"},
      {small, large, small, "Failed to write temp PNG: File too large"},
      {small, small, large, "Failed to write temp PDF: File too large"},
  };
  for (const auto& row : rows) {
    Status status;
    {
      // The limit holds for the whole process, so it lasts for the one call and is gone before the
      // results are checked.
      FileSizeLimit limit(1 << 20);
      status = write_multi_flavor_via_jxa(row.svg, bytes(row.png), bytes(row.pdf));
    }
    EXPECT_EQ(said(status), row.message);
    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << row.message;
  }
  Status status;
  {
    FileSizeLimit limit(1 << 20);
    status = write_png_via_osascript(bytes(large));
  }
  EXPECT_EQ(said(status), "Failed to write temp file: File too large");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  EXPECT_EQ(calls("osascript").size(), 0u);
}

TEST_F(Pasteboard, ParallelCopiesEachSeeTheirOwnData) {
  constexpr int kCopies = 32;
  // The number in each payload makes it unique. The fill letter alone would not, since copies 0
  // and 26 both use a.
  auto payload = [](const char* kind, int i) { return kind + std::to_string(i) + std::string(40000, 'a' + i % 26); };
  // Sized in advance, so each thread writes to its own element and no lock is needed.
  std::vector<Status> results(kCopies);
  {
    // jthread joins on destruction, so the end of this block waits for all the copies before
    // results is read.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kCopies; ++i) {
      // i is captured by value, because the loop changes it while earlier threads still run.
      threads.emplace_back([&, i] {
        switch (i % 3) {
          case 0:
            results[i] = write_png_via_osascript(bytes(payload("png-", i)));
            break;
          case 1:
            results[i] = write_multi_flavor_via_jxa(payload("svg-", i), bytes(payload("png-", i)),
                                                    bytes(payload("pdf-", i)));
            break;
          default:
            results[i] = copy_text_via_pbcopy(payload("text-", i));
        }
      });
    }
  }
  for (int i = 0; i < kCopies; ++i) EXPECT_EQ(said(results[i]), "success") << i;

  std::set<std::string> expected_osascript, seen_osascript, expected_pbcopy, seen_pbcopy, paths;
  for (int i = 0; i < kCopies; ++i) {
    if (i % 3 == 0) expected_osascript.insert(payload("png-", i));
    // Joined as SVG, PDF, PNG, the order in which calls() returns a script's files. Data mixed
    // between two copies would give a string that is not expected.
    if (i % 3 == 1) expected_osascript.insert(payload("svg-", i) + payload("pdf-", i) + payload("png-", i));
    if (i % 3 == 2) expected_pbcopy.insert(payload("text-", i));
  }
  for (const auto& call : calls("osascript")) {
    std::string seen;
    for (const auto& content : call.contents) seen += content;
    seen_osascript.insert(seen);
    paths.insert(call.paths.begin(), call.paths.end());
  }
  for (const auto& call : calls("pbcopy")) seen_pbcopy.insert(call.input.value_or("(not read)"));
  EXPECT_EQ(seen_osascript, expected_osascript);
  EXPECT_EQ(seen_pbcopy, expected_pbcopy);
  // Of the numbers 0 to 31, eleven leave remainder 0 and eleven leave 1, so there are 11 single
  // files and 11 times 3 more, 44 in all. A name used twice would make the set smaller.
  EXPECT_EQ(paths.size(), 11u + 11u * 3);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  EXPECT_TRUE(no_child_left());
}

TEST_F(Pasteboard, PbcopyReceivesTheTextsBytes) {
  // The empty text must still start the tool. The explicit length of 10 carries the zero byte and
  // the text behind it.
  const std::string texts[] = {"", "plain", "Grüße, Zoë 👋 ✓\n", std::string("nul\0inside", 10)};
  for (const auto& text : texts) {
    // Each row expects exactly one recorded run, so the earlier one is removed.
    forget_calls();
    EXPECT_EQ(said(copy_text_via_pbcopy(text)), "success") << text;
    const auto ran = calls("pbcopy");
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].arguments, std::vector<std::string>{});
    EXPECT_EQ(ran[0].input, text);
  }
}

bool sigpipe_in(const sigset_t& set) { return sigismember(&set, SIGPIPE) == 1; }

TEST_F(Pasteboard, PbcopyFailuresReportTheirTexts) {
  struct Row {
    std::string control, value;
    std::string text;
    std::string message;
  };
  const Row rows[] = {
      {"exit", "1", "text", "pbcopy exited with an error"},
      {"signal", "KILL", "text", "pbcopy exited with an error"},
      // A tool gone before reading more than a pipe holds: the write fails, the app lives on.
      {"skip_input", "", std::string(4 << 20, 't'), "Failed to write to pbcopy: Broken pipe"},
  };
  for (const auto& row : rows) {
    forget_control();
    tell(row.control, row.value);
    EXPECT_EQ(said(copy_text_via_pbcopy(row.text)), row.message);
    // Writing to a closed pipe raises SIGPIPE. However the writer avoids dying of it, the calling
    // thread must come back with no SIGPIPE pending and none blocked; a pending one could strike
    // later.
    sigset_t pending, blocked;
    sigemptyset(&pending);
    ::sigpending(&pending);
    ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    EXPECT_FALSE(sigpipe_in(pending));
    EXPECT_FALSE(sigpipe_in(blocked));
  }
  EXPECT_TRUE(no_child_left());
  hide_tools();
  EXPECT_EQ(said(copy_text_via_pbcopy("text")), "Failed to spawn pbcopy: No such file or directory");
}

// Points one of this process's standard streams at a file for as long as it lives.
class Redirected {
 public:
  // saved_ duplicates the stream before dup2 overwrites it. Flushing first sends text already
  // buffered to the old destination and not into the file.
  Redirected(int stream, const fs::path& file) : stream_(stream), saved_(::dup(stream)) {
    std::fflush(nullptr);
    // target closes at the end of the constructor, but the copy made by dup2 keeps the file open.
    // That copy does not inherit O_CLOEXEC, so a started tool can write to it.
    UniqueFd target(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ::dup2(target.get(), stream_);
  }
  Redirected(const Redirected&) = delete;
  Redirected& operator=(const Redirected&) = delete;
  ~Redirected() {
    // Pushes buffered text into the file before the stream goes back to its old destination.
    std::fflush(nullptr);
    ::dup2(saved_.get(), stream_);
  }

 private:
  int stream_;
  UniqueFd saved_;
};

TEST_F(Pasteboard, PbcopyWritesToTheApplicationsOwnStreams) {
  tell("stdout", "said on stdout\n");
  tell("stderr", "said on stderr\n");
  const fs::path out = temp_dir() / "out.txt", err = temp_dir() / "err.txt";
  Status status;
  {
    Redirected to_out(STDOUT_FILENO, out);
    Redirected to_err(STDERR_FILENO, err);
    status = copy_text_via_pbcopy("text");
  }
  // Checked after both streams are back, so a failure message from the test reaches the real
  // output.
  EXPECT_EQ(said(status), "success");
  EXPECT_EQ(read_file(out), "said on stdout\n");
  EXPECT_EQ(read_file(err), "said on stderr\n");
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubsequenceOnce) {
  struct Row {
    std::string_view in, out;
  };
  // F0 9F 91 is a proper start of a four-byte character, so the three bytes become one mark. After
  // ED only 80 to 9F may follow, so in ED A0 80 the ED is replaced alone, and A0 and 80, which
  // cannot start a character, get a mark each. The literal before "b" is split because a hex
  // escape would otherwise take the b as a digit.
  const Row rows[] = {
      {"", ""},
      {"Zoë 👋\n", "Zoë 👋\n"},
      {"a\xff" "b", "a\uFFFDb"},
      {"\xf0\x9f\x91", "\uFFFD"},                   // a cut-off emoji is one subsequence
      {"\xf0\x9f\x91z", "\uFFFDz"},
      {"\xe0\x80\xaf", "\uFFFD\uFFFD\uFFFD"},       // overlong: E0 needs A0..BF next
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},       // a surrogate
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xc0\xaf", "\uFFFD\uFFFD"},
      {"\xe2\x82\n", "\uFFFD\n"},
  };
  for (const auto& row : rows) EXPECT_EQ(utf8_lossy(row.in), row.out) << row.in;
}

}  // namespace
}  // namespace zuvo::clipboard
