/*
 * Downloads packages from a loopback HTTPS server and watches the transfer through two callbacks.
 * The fixture's run records each reported chunk and counts completions in progress, and the tests
 * compare that record with the returned bytes or the error text. In the chunked test the server's
 * hook also waits on the record, so the mutex and condition variable link the sending side to the
 * receiving one.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "test_server.hpp"
#include "updater/check/download.hpp"

namespace zuvo::updater {
namespace {

using testing::HttpsTestServer;
using testing::Scripted;

struct Progress {
  std::vector<std::pair<std::size_t, std::optional<std::uint64_t>>> chunks;
  int completed = 0;
  // Stays true once set, so a single late chunk is remembered however many calls follow.
  bool chunk_after_complete = false;

  // Lets the server send chunk n only once n chunks have arrived, so each arrives on its own.
  std::mutex mutex;
  std::condition_variable arrived;
  // With n = 0 this returns at once, and before the third chunk it waits for two. The time limit
  // lets a broken download reach its assertions instead of hanging the server.
  void wait_for_chunks(std::size_t n) {
    std::unique_lock lock(mutex);
    arrived.wait_for(lock, std::chrono::seconds(10), [&] { return chunks.size() >= n; });
  }
};

class Download : public ::testing::Test {
 protected:
  // Tests change only the stall time or the size limit; the other settings stay generous so they
  // do not cause a failure first.
  Result<std::vector<std::uint8_t>> run(const std::string& path,
                                        std::chrono::milliseconds stall = std::chrono::seconds(10),
                                        std::uint64_t max_bytes = kMaxPackageBytes) {
    HttpOptions http;
    http.extra_ca_file = testing::trusted_certs().ca;
    http.connect_timeout = std::chrono::seconds(10);
    http.stall_timeout = stall;
    return download_package(
        server.url(path), http,
        [this](std::size_t length, std::optional<std::uint64_t> total) {
          {
            std::lock_guard lock(progress.mutex);
            // Read before this chunk is stored: a completion already counted means the callbacks
            // came in the wrong order.
            progress.chunk_after_complete |= progress.completed > 0;
            progress.chunks.emplace_back(length, total);
          }
          progress.arrived.notify_all();
        },
        [this] { ++progress.completed; }, max_bytes);
  }

  static std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

  Progress progress;  // outlives the server, whose answers may wait on it
  HttpsTestServer server;
};

TEST_F(Download, NonSuccessStatusNamesNumberAndReason) {
  // The body of a refused answer must not reach the chunk callback, hence the "?" here and the
  // empty record below.
  server.on("/odd", Scripted{.status = 599, .body = "?"});
  for (const auto& [path, text] : {std::pair<std::string, std::string>{"/missing", "404 Not Found"},
                                   {"/odd", "599 <unknown status code>"}}) {
    const auto result = run(path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Download request failed with status: `" + text + "`");
  }
  EXPECT_TRUE(progress.chunks.empty());
  EXPECT_EQ(progress.completed, 0);
}

TEST_F(Download, KnownLengthReachesEveryChunkAndTheBodyIsKept) {
  const std::string body(100000, 'z');
  server.on("/pkg", Scripted{.body = body});
  const auto result = run("/pkg");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, bytes(body));
  std::size_t sum = 0;
  // How the transport splits 100000 bytes is not fixed, so only the sum of the lengths and the
  // total given with each chunk are checked.
  for (const auto& [length, total] : progress.chunks) {
    sum += length;
    EXPECT_EQ(total, body.size());
  }
  EXPECT_EQ(sum, body.size());
  EXPECT_EQ(progress.completed, 1);
  EXPECT_FALSE(progress.chunk_after_complete);
  EXPECT_EQ(server.requests().at(0).headers.at("accept"), "application/octet-stream");
  EXPECT_EQ(server.requests().at(0).headers.at("user-agent"), user_agent());
}

TEST_F(Download, EachChunkIsReportedWithItsOwnLengthAndAnUnknownTotal) {
  // Without the wait, "a" and "bb" could arrive in one read and be reported as a single chunk of
  // 3.
  server.on("/chunked", Scripted{.chunks = {"a", "bb", "ccc"},
                                 .before_chunk = [this](std::size_t n) { progress.wait_for_chunks(n); }});
  const auto result = run("/chunked");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, bytes("abbccc"));
  using Chunk = std::pair<std::size_t, std::optional<std::uint64_t>>;
  EXPECT_EQ(progress.chunks, (std::vector<Chunk>{{1, std::nullopt}, {2, std::nullopt}, {3, std::nullopt}}));
  EXPECT_EQ(progress.completed, 1);
  EXPECT_FALSE(progress.chunk_after_complete);
}

TEST_F(Download, ABodyThatStallsFailsWithTheBodyError) {
  server.on("/stall", Scripted{.chunks = {"first"}, .stall_after_chunks = true});
  // Only the stall limit is cut to 300 ms, so the test ends quickly. The bytes of "first" do not
  // count as a finished download.
  const auto result = run("/stall", std::chrono::milliseconds(300));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "request or response body error for url (" + server.url("/stall") + ")");
  EXPECT_EQ(progress.completed, 0);
}

TEST_F(Download, ABodyPastItsAnnouncedLengthOrTheMaximumFailsWithTheBodyError) {
  struct Case {
    const char* name;
    Scripted answer;
    std::uint64_t max_bytes;
    bool ok;
  };
  // A chunked body's Content-Length is not what the client counts by, so it can be passed.
  const Case cases[] = {
      {"past the announced length", {.headers = {{"Content-Length", "4"}}, .chunks = {"aaaa", "bbbb"}},
       kMaxPackageBytes, false},
      {"no length, past the maximum", {.chunks = {"aaaa", "bbbb"}}, 7, false},
      {"no length, the maximum exactly", {.chunks = {"aaaa", "bbbb"}}, 8, true},
      {"announced length above the maximum", {.body = "aaaabbbb"}, 7, false},
  };
  for (const auto& c : cases) {
    server.on("/pkg", c.answer);
    // All rows share one fixture, so counts left by the previous row would spoil the checks below.
    progress.chunks.clear();
    progress.completed = 0;
    const auto result = run("/pkg", std::chrono::seconds(10), c.max_bytes);
    const std::string body_error = "request or response body error for url (" + server.url("/pkg") + ")";
    EXPECT_EQ(result ? "ok" : result.error(), c.ok ? "ok" : body_error) << c.name;
    EXPECT_EQ(progress.completed, c.ok ? 1 : 0) << c.name;
    std::uint64_t taken = 0;
    for (const auto& chunk : progress.chunks) taken += chunk.first;
    EXPECT_LE(taken, c.ok ? 8u : 4u) << c.name;  // a refused body stops before its second half
  }
}

}  // namespace
}  // namespace zuvo::updater
