// The three update runs against a loopback HTTPS server: what the page hears, in order, what is
// printed, what is answered, and what happens to the installed bundle.
#include "main/update_flows.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "codec/base64.hpp"
#include "main/events.hpp"
#include "support/app_fixture.hpp"
#include "updater/build_target.hpp"
#include "test_server.hpp"

namespace zuvo::testing {
namespace {

namespace fs = std::filesystem;
using updater::testing::HttpsTestServer;
using updater::testing::Scripted;

// The updater fills in the braces. For version 3.0.0 the result must equal endpoint_path(), the
// path on which the tests script their replies, so a wrong substitution never reaches them.
const std::string kEndpoint = "/desktop/updates/{{target}}-{{arch}}/{{current_version}}";

// Reads in binary mode so that package bytes stay unchanged. A file that cannot be opened reads as
// empty, which then fails a comparison with "old" or "new".
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces any earlier content; the parent folder must exist. The stream is a temporary, closed
// when the statement ends, so a command started next sees the whole file.
void write_file(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The version here must match current_version in env() and the installed manifest.
std::string endpoint_path() { return "/desktop/updates/linux-" + std::string(updater::kArch) + "/3.0.0"; }

// An installed bundle and a signed package of its next version, made with the stock tools.
class Release {
 public:
  // The order matters: the files are written, then packed, then the package is signed. Changing
  // the package after that makes its signature invalid.
  Release() {
    // An array and not a literal pointer, because mkdtemp writes the chosen name over the X
    // characters.
    char name[] = "/tmp/zuvo-flow-test.XXXXXX";
    root_ = mkdtemp(name);
    fs::create_directories(installed());
    write_file(installed() / "zuvo", "old");
    write_file(installed() / "zuvo-bundle.json", R"({"kind": "zuvo-bundle", "version": "3.0.0"})");
    fs::create_directories(root_ / "next/zuvo");
    // The contents "old" and "new" are how the tests tell whether the installed program was
    // replaced.
    write_file(root_ / "next/zuvo/zuvo", "new");
    write_file(root_ / "next/zuvo/zuvo-bundle.json", R"({"kind": "zuvo-bundle", "version": "3.1.0"})");
    // With -C the archive's names start at the bundle folder, as in zuvo/zuvo, and not at the
    // temporary path.
    run("tar -C '" + (root_ / "next").string() + "' -czf '" + package().string() + "' zuvo");
    // Input comes from /dev/null so that a prompt would meet end of input instead of holding up
    // the test. The signature is written beside the package with .minisig added, where signature()
    // reads it.
    run("minisign -S -s '" + std::string(ZUVO_TEST_DEV_SECRET_KEY) + "' -m '" + package().string() + "' </dev/null >/dev/null");
  }
  ~Release() { fs::remove_all(root_); }

  fs::path installed() const { return root_ / "install/zuvo"; }
  fs::path package() const { return root_ / "zuvo-3.1.0.tar.gz"; }
  std::string bytes() const { return read_file(package()); }
  // The signature file has several lines; encoding it as a whole lets it travel as one JSON
  // string.
  std::string signature() const { return codec::base64_encode(read_file(package().string() + ".minisig")); }

 private:
  // ASSERT_EQ needs a function that returns void and cannot be used in a constructor, hence this
  // helper.
  static void run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
  fs::path root_;
};

// Gives each test its own installed bundle, signed package and HTTPS server. The flows' output,
// errors and restarts are collected in members, which keep growing until a test clears them.
class UpdateFlowsTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Line ends after the key are cut off below, so the config receives the key text alone.
    pubkey_ = read_file(ZUVO_TEST_DEV_PUBKEY_FILE);
    while (!pubkey_.empty() && (pubkey_.back() == '\n' || pubkey_.back() == '\r')) pubkey_.pop_back();
  }

  // Builds the flows' surroundings. The updater is made by a callback, so a failure to make it
  // happens inside the flow and is reported there. The endpoints are copied into that callback,
  // but the callbacks also hold the fixture's address, so the result must not outlive the test.
  app::UpdateRunEnv env(std::vector<std::string> endpoints) {
    app::UpdateRunEnv e;
    e.make_updater = [this, endpoints] {
      // The executable lies in the temporary install, so an update replaces that bundle and not
      // the running test program.
      updater::UpdaterConfig config{.endpoints = endpoints,
                                    .pubkey = pubkey_,
                                    .current_version = "3.0.0",
                                    .executable = release.installed() / "zuvo",
                                    .http = {}};
      // Lets the updater accept the test server's certificate, which the system's own authorities
      // would not vouch for.
      config.http.extra_ca_file = updater::testing::trusted_certs().ca;
      return updater::Updater::create(config);
    };
    // The line is stored before the count goes up. The count is atomic, so a server callback can
    // wait on it without touching the vector.
    e.out = [this](std::string_view line) {
      out.emplace_back(line);
      ++lines_out;
    };
    e.err = [this](std::string_view line) { err.emplace_back(line); };
    // Counts the request instead of restarting, so the test goes on and can check how often it was
    // made.
    e.restart = [this] { ++restarts; };
    return e;
  }
  app::UpdateRunEnv served_env() { return env({server.url(kEndpoint)}); }

  // Scripts the release description for this build. The notes are raw JSON, so a text needs its
  // own quotes and the default is null. The signature is that of the real package, whatever
  // version is named. The package itself is not served here; a test that downloads must script
  // /pkg too.
  void offer(const std::string& version, std::string notes_json = "null") {
    server.on(endpoint_path(), Scripted{.body = R"({"version": ")" + version + R"(", "notes": )" + notes_json +
                                                R"(, "url": ")" + server.url("/pkg") + R"(", "signature": ")" +
                                                release.signature() + R"("})"});
  }

  // Every event the pages were sent, as "name payload".
  std::vector<std::string> events() {
    // Delivers events still waiting for the UI thread. Nothing is cleared, so a second call
    // returns the earlier events again unless clear_records came between.
    backend.run_pending();
    std::vector<std::string> names;
    // The dump keeps the quotes around a string, which is why the constants below read like
    // updater-status "checking".
    for (const auto& e : backend.emitted) names.push_back(e.event + " " + e.payload.dump());
    return names;
  }

  runtime::AsyncApp async() { return runtime->async(); }

  Release release;
  HttpsTestServer server;
  std::string pubkey_;
  std::vector<std::string> out, err;
  int restarts = 0;
  std::atomic<std::size_t> lines_out{0};
};

const std::string kChecking = R"(updater-status "checking")";
const std::string kUpToDate = R"(updater-status "up-to-date")";
const std::string kDownloading = R"(updater-status "downloading")";

// An offered "v3.1.0" is reported as 3.1.0, and null notes become an empty text. An offer of the
// version already installed counts as up to date, just like a 204 reply. The check answers null
// whether or not an update exists; only the failure answers with an error, made of the code, " - "
// and the message.
TEST_F(UpdateFlowsTest, CheckOutcomes) {
  struct Case {
    const char* what;
    std::function<void()> serve;
    std::vector<std::string> events;
    Result<Json> answer;
  };
  const std::string not_fetched = "Could not fetch a valid release JSON from the remote";
  const std::vector<Case> cases{
      {"no content", [&] { server.on(endpoint_path(), Scripted{.status = 204}); }, {kChecking, kUpToDate}, Json()},
      {"newer, no notes",
       [&] { offer("v3.1.0"); },
       {kChecking, R"(updater-available {"current_version":"3.0.0","notes":"","version":"3.1.0"})"},
       Json()},
      {"same version", [&] { offer("3.0.0", R"("n")"); }, {kChecking, kUpToDate}, Json()},
      {"not found",
       [&] { server.on(endpoint_path(), Scripted{.status = 404}); },
       {kChecking, R"(updater-error {"code":"DOWNLOAD_FAILED","message":")" + not_fetched + R"(","stage":"download"})"},
       fail("DOWNLOAD_FAILED - " + not_fetched)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    backend.clear_records();
    // Scripted just before its run, because the cases share one path and each reply takes the
    // place of the one before.
    c.serve();
    auto answer = app::run_check_flow(async(), served_env());
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(answer, c.answer);
  }
  // A check may learn of a newer version but must not fetch its package.
  EXPECT_EQ(server.hits("/pkg"), 0);
  EXPECT_TRUE(out.empty() && err.empty()) << "the page's check prints nothing";
}

TEST_F(UpdateFlowsTest, AnUpdaterThatCannotBeMadeIsReportedAsSuch) {
  const std::string text = "Updater does not have any endpoints set.";
  // With no endpoints the updater cannot be made. The checking status still goes out first, so the
  // page hears of a start and then of the failure.
  auto answer = app::run_check_flow(async(), env({}));
  EXPECT_EQ(answer, Result<Json>(fail("UPDATER_INIT_FAILED - " + text)));
  const std::string init_failed = R"(updater-error {"code":"UPDATER_INIT_FAILED","message":")" + text + R"(","stage":"check"})";
  EXPECT_EQ(events(), (std::vector<std::string>{kChecking, init_failed}));

  backend.clear_records();
  // The install answers null even though it failed; the page learns of it from the event alone,
  // whose stage is still "check".
  EXPECT_EQ(app::run_install_flow(async(), env({})), Json());
  EXPECT_EQ(events(), (std::vector<std::string>{kDownloading, init_failed}));

  // The menu's check classifies the text like any other failure.
  backend.clear_records();
  app::run_menu_check_flow(async(), env({}));
  EXPECT_EQ(events(), (std::vector<std::string>{
                          kChecking, R"(updater-error {"code":"INSTALL_FAILED","message":")" + text + R"(","stage":"install"})"}));
  // Nothing was cleared since the start, so this also shows that the first two flows printed
  // nothing, not even the install's opening line.
  EXPECT_EQ(out, std::vector<std::string>{"Checking for updates...\n"});
  EXPECT_EQ(err, std::vector<std::string>{"Failed to get updater: " + text + "\n"});
}

TEST_F(UpdateFlowsTest, APackageManagedInstallationStandsDownWithoutAsking) {
  // The managedBy field is the only change to the manifest, and it is what makes all three flows
  // stand down.
  write_file(release.installed() / "zuvo-bundle.json",
             R"({"kind": "zuvo-bundle", "version": "3.0.0", "managedBy": "package-manager"})");
  // A newer version and its package are on offer, so the zero hits below mean that nobody asked,
  // not that there was nothing to find.
  offer("3.1.0");
  server.on("/pkg", Scripted{.body = release.bytes()});
  const std::string stood_down = R"(updater-status "package-manager")";
  const std::string told = "Updates for this installation come from your package manager.\n";

  EXPECT_EQ(app::run_check_flow(async(), served_env()), Result<Json>(Json()));
  EXPECT_EQ(events(), (std::vector<std::string>{kChecking, stood_down}));
  backend.clear_records();
  EXPECT_EQ(app::run_install_flow(async(), served_env()), Json());
  EXPECT_EQ(events(), (std::vector<std::string>{kDownloading, stood_down}));
  backend.clear_records();
  app::run_menu_check_flow(async(), served_env());
  EXPECT_EQ(events(), (std::vector<std::string>{kChecking, stood_down}));

  // In order: the check, the install, then the menu's check, which alone prints an opening line
  // before the notice.
  EXPECT_EQ(out, (std::vector<std::string>{told, told, "Checking for updates...\n", told}));
  EXPECT_TRUE(err.empty());
  EXPECT_EQ(server.hits(endpoint_path()), 0);
  EXPECT_EQ(server.hits("/pkg"), 0);
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(read_file(release.installed() / "zuvo"), "old");
}

TEST(UpdaterStatus, EveryStatusHasItsOwnName) {
  using app::events::UpdaterStatus;
  // These names are what the page receives as the payload of updater-status, so changing one
  // changes what the page has to understand.
  const std::pair<UpdaterStatus, std::string_view> names[] = {
      {UpdaterStatus::Checking, "checking"},       {UpdaterStatus::UpToDate, "up-to-date"},
      {UpdaterStatus::Downloading, "downloading"}, {UpdaterStatus::Installed, "installed"},
      {UpdaterStatus::PackageManager, "package-manager"},
  };
  for (const auto& [status, name] : names) EXPECT_EQ(app::events::status_name(status), name);
}

TEST_F(UpdateFlowsTest, MenuCheckPrintsAndDownloadsNothing) {
  offer("3.1.0", R"("Fixes")");
  app::run_menu_check_flow(async(), served_env());
  EXPECT_EQ(events(), (std::vector<std::string>{
                          kChecking, R"(updater-available {"current_version":"3.0.0","notes":"Fixes","version":"3.1.0"})"}));
  EXPECT_EQ(out, (std::vector<std::string>{"Checking for updates...\n", "Update available: 3.0.0 -> 3.1.0\n"}));
  EXPECT_EQ(server.hits("/pkg"), 0);

  // The earlier run's lines and events would otherwise come before the ones expected next.
  out.clear();
  backend.clear_records();
  server.on(endpoint_path(), Scripted{.status = 204});
  app::run_menu_check_flow(async(), served_env());
  EXPECT_EQ(events(), (std::vector<std::string>{kChecking, kUpToDate}));
  EXPECT_EQ(out, (std::vector<std::string>{"Checking for updates...\n", "No updates available - running latest version\n"}));

  // A network failure: the event first, then the line.
  out.clear();
  backend.clear_records();
  // Port 1 on the loopback address is expected to have no listener, so the connection fails at
  // once without leaving the machine.
  auto unreachable = env({"https://127.0.0.1:1/x"});
  app::run_menu_check_flow(async(), unreachable);
  auto got = events();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[1].find(R"("code":"DOWNLOAD_FAILED")"), std::string::npos) << got[1];
  ASSERT_EQ(err.size(), 1u);
  // Only the start is compared; what follows the url is left open.
  EXPECT_TRUE(err[0].starts_with("Failed to check for updates: error sending request for url (https://127.0.0.1:1/x)"))
      << err[0];
}

TEST_F(UpdateFlowsTest, InstallDownloadsVerifiesInstallsAndRestarts) {
  offer("3.1.0");
  const auto bytes = release.bytes();
  // Division rounds down and the last chunk takes the remainder: 1000 bytes would split into 333,
  // 333 and 334. The wait below counts printed lines: chunk 0 needs one, the opening line, and
  // chunk 1 needs two, the second being the report of chunk 0.
  const auto third = bytes.size() / 3;
  // Each chunk waits until the previous one has been printed, so the client sees three.
  server.on("/pkg", Scripted{.chunks = {bytes.substr(0, third), bytes.substr(third, third), bytes.substr(2 * third)},
                             .before_chunk = [this](std::size_t n) {
                               while (lines_out < 1 + n) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                             }});
  EXPECT_EQ(app::run_install_flow(async(), served_env()), Json());

  std::vector<std::string> expected_out{"Downloading and installing update...\n"};
  // Each line gives the size of its own chunk. The total reads None because a chunked reply does
  // not announce its length.
  for (auto n : {third, third, bytes.size() - 2 * third})
    expected_out.push_back("Downloaded " + std::to_string(n) + " of None\n");
  expected_out.push_back("Download complete, installing...\n");
  expected_out.push_back("Update installed successfully! Restarting app...\n");
  EXPECT_EQ(out, expected_out);
  EXPECT_TRUE(err.empty());
  auto got = events();
  // Needed before the entry next to the last is read below.
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got.front(), kDownloading);
  EXPECT_EQ(got.back(), R"(updater-status "installed")");
  // Unlike the printed lines, the event carries the running total, so the last one equals the size
  // of the whole package.
  EXPECT_EQ(got[got.size() - 2], R"(updater-progress {"downloaded":)" + std::to_string(bytes.size()) + R"(,"total":null})");
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(read_file(release.installed() / "zuvo"), "new");
}

TEST_F(UpdateFlowsTest, InstallFailuresLeaveTheBundleAndAnswerNull) {
  struct Case {
    const char* what;
    std::function<void()> serve;
    std::vector<std::string> events;
    std::vector<std::string> err;
  };
  auto tampered = release.bytes();
  // Flips a single bit in a copy. The length stays the same and the signature still belongs to the
  // file on disk, so only verification can notice.
  tampered[tampered.size() / 2] ^= 1;
  const std::string bad_signature = "The signature verification failed";
  // A missing package is classed as INSTALL_FAILED, while a missing release description in the
  // check above is DOWNLOAD_FAILED.
  const std::string not_found = "Download request failed with status: `404 Not Found`";
  const std::vector<Case> cases{
      {"no update", [&] { server.on(endpoint_path(), Scripted{.status = 204}); }, {kDownloading, kUpToDate}, {}},
      {"tampered package",
       [&] {
         // Offered again because the case before left a 204 reply on this path.
         offer("3.1.0");
         server.on("/pkg", Scripted{.body = tampered});
       },
       {kDownloading, R"(updater-error {"code":"SIGNATURE_INVALID","message":")" + bad_signature + R"(","stage":"download"})"},
       {"Failed to download/install update: " + bad_signature + "\n"}},
      {"package not found",
       [&] {
         offer("3.1.0");
         server.on("/pkg", Scripted{.status = 404});
       },
       {kDownloading, R"(updater-error {"code":"INSTALL_FAILED","message":")" + not_found + R"(","stage":"install"})"},
       {"Failed to download/install update: " + not_found + "\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    backend.clear_records();
    err.clear();
    c.serve();
    EXPECT_EQ(app::run_install_flow(async(), served_env()), Json());
    auto got = events();
    // How many progress events there are depends on how the body arrives, so they are left out of
    // the comparison.
    std::erase_if(got, [](const std::string& e) { return e.starts_with("updater-progress"); });
    EXPECT_EQ(got, c.events);
    EXPECT_EQ(err, c.err);
  }
  // Checked after all the cases, so it holds for each: no restart was asked for and the old
  // program is still in place.
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(read_file(release.installed() / "zuvo"), "old");
}

TEST_F(UpdateFlowsTest, ASecondInstallWhileOneRunsIsRefused) {
  offer("3.1.0");
  const auto bytes = release.bytes();
  // The download holds its second chunk until the second request has been answered.
  std::atomic<bool> second_answered{false};
  // The callback ignores the chunk number, so the wait applies before each chunk alike.
  server.on("/pkg", Scripted{.chunks = {bytes.substr(0, 10), bytes.substr(10)}, .before_chunk = [&](std::size_t) {
                               while (!second_answered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                             }});
  // Made here and used by reference in the thread, so it has to live until the join.
  auto first_env = served_env();
  std::thread first([&] { (void)app::run_install_flow(async(), first_env); });
  while (server.hits("/pkg") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  // The first run may be adding to the shared output from its own thread, so the second gets a
  // sink that touches nothing.
  app::UpdateRunEnv second = served_env();
  second.out = [](std::string_view) {};
  // Runs to its end on this thread while the first is held. The refusal is not in the answer,
  // which is null, but in an updater-error event.
  EXPECT_EQ(app::run_install_flow(async(), second), Json());
  // Must come before the join: the first run waits for this flag and would otherwise never end.
  second_answered = true;
  first.join();
  auto got = events();
  EXPECT_NE(std::find_if(got.begin(), got.end(),
                         [](const std::string& e) {
                           return e.starts_with("updater-error") && e.find("already being downloaded") != std::string::npos;
                         }),
            got.end());
  // The refusal does not disturb the first run, which still finishes and sends the last event.
  EXPECT_EQ(got.back(), R"(updater-status "installed")");
  EXPECT_EQ(server.hits("/pkg"), 1) << "the second request downloads nothing";
  EXPECT_EQ(restarts, 1);
}

}  // namespace
}  // namespace zuvo::testing
