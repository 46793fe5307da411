/*
 * Checks the decisions behind the offline page. A failed load or an error status is first judged
 * to be an outage of the service or not; an outage then sets how long to wait and which address to
 * load again, and the page and log line tell the user about it. The current time and the random
 * spread are passed in as arguments, so each expected value is exact. The retry state carries over
 * from one failure to the next until a page loads.
 */
#include <gtest/gtest.h>

#include "runtime/offline/outage.hpp"
#include "runtime/offline/page.hpp"
#include "runtime/offline/retry.hpp"
#include "runtime/offline/retry_after.hpp"

namespace zuvo::runtime::offline {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr std::string_view kService = "http://127.0.0.1:3000";

TEST(Offline, OnlyTheServicesOwnOriginFailingOnTheNetworkOr5xxIsAnOutage) {
  struct Failure {
    std::string_view address;
    FailureKind kind;
    std::optional<Outage> expected;
  };
  // Scheme, host and port must all match; path, query and fragment do not matter. The address
  // ending in "evil.example" begins with the service's text, so a plain prefix comparison would
  // wrongly accept it.
  const Failure failures[] = {
      {"http://127.0.0.1:3000/login", FailureKind::Network, Outage::Unreachable},
      {"http://127.0.0.1:3000/settings?x=1#y", FailureKind::Network, Outage::Unreachable},
      {"http://127.0.0.1:3000/login", FailureKind::Cancelled, std::nullopt},
      {"http://127.0.0.1:3000/login", FailureKind::NotNetwork, std::nullopt},
      {"http://127.0.0.1:3001/login", FailureKind::Network, std::nullopt},   // another port: foreign
      {"https://127.0.0.1:3000/login", FailureKind::Network, std::nullopt},  // another scheme
      {"http://localhost:3000/login", FailureKind::Network, std::nullopt},
      {"http://127.0.0.1:3000.evil.example/", FailureKind::Network, std::nullopt},
      {"not an address", FailureKind::Network, std::nullopt},
      {"", FailureKind::Network, std::nullopt},
  };
  for (const auto& f : failures)
    EXPECT_EQ(outage_for_failure(f.address, kService, f.kind), f.expected) << f.address;

  struct Answer {
    std::string_view address;
    int status;
    std::optional<Outage> expected;
  };
  // An outage is any status from 500 to 599, and only from the service itself. 429 is not one,
  // although it too asks the client to wait.
  const Answer answers[] = {
      {"http://127.0.0.1:3000/login", 500, Outage::Unavailable},
      {"http://127.0.0.1:3000/login", 502, Outage::Unavailable},
      {"http://127.0.0.1:3000/login", 503, Outage::Unavailable},
      {"http://127.0.0.1:3000/login", 599, Outage::Unavailable},
      {"http://127.0.0.1:3000/login", 200, std::nullopt},
      {"http://127.0.0.1:3000/login", 404, std::nullopt},
      {"http://127.0.0.1:3000/login", 429, std::nullopt},
      {"http://127.0.0.1:3000/login", 600, std::nullopt},
      {"http://127.0.0.1:3001/login", 503, std::nullopt},
  };
  for (const auto& a : answers)
    EXPECT_EQ(outage_for_status(a.address, kService, a.status), a.expected) << a.address << " " << a.status;
}

TEST(Offline, RetryAfterReadsSecondsAndImfDates) {
  // Sun, 06 Nov 1994 08:49:37 GMT
  const auto now = sys_days(1994y / November / 6) + 8h + 49min + 37s;
  struct Row {
    std::string_view value;
    // Empty means the value could not be read. That differs from zero, which stands for "now" or a
    // time already past.
    std::optional<seconds> expected;
  };
  const Row rows[] = {
      {"120", 120s},
      {" 3\t", 3s},
      {"0", 0s},
      {"007", 7s},
      {"99999999999999999999999", 999999999s},  // read only far enough to know it is long
      {"Sun, 06 Nov 1994 08:50:07 GMT", 30s},
      {"Mon, 07 Nov 1994 08:49:37 GMT", 86400s},
      {"Sun, 06 Nov 1994 08:49:37 GMT", 0s},
      {"Sat, 05 Nov 1994 08:49:37 GMT", 0s},  // already past
      {"Sun, 06 Nov 3988 08:49:37 GMT", sys_days(3988y / November / 6) - sys_days(1994y / November / 6)},  // past the clock's own range
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"soon", std::nullopt},
      {"Sun, 30 Feb 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"sun, 06 Nov 1994 08:50:07 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:50:07 UTC", std::nullopt},
      {"Sunday, 06-Nov-94 08:49:37 GMT", std::nullopt},  // obsolete forms are not read
      {"Sun Nov  6 08:49:37 1994", std::nullopt},
  };
  // `now` is passed in, so a date turns into a fixed distance: 08:50:07 less 08:49:37 gives 30 s.
  for (const auto& r : rows) EXPECT_EQ(parse_retry_after(r.value, now), r.expected) << r.value;
}

TEST(Offline, RetriesBackOffFromTwoSecondsToAMinuteAndStartOverWhenAPageLoads) {
  Retry retry;
  EXPECT_FALSE(retry.offline());
  std::vector<long long> waits;
  // A spread of 0.5 is the middle and changes nothing, leaving the bare doubling. The sixth wait
  // would be 64000 ms and is held at 60000.
  for (int i = 0; i < 9; ++i) waits.push_back(retry.failed("http://s/hub", Outage::Unreachable, {}, 0.5).count());
  EXPECT_EQ(waits, (std::vector<long long>{2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000, 60000}));
  EXPECT_TRUE(retry.offline());
  EXPECT_EQ(retry.wanted(), "http://s/hub");

  // Without this the next wait would continue from the long ones; a loaded page brings it back to
  // 2000 ms.
  retry.page_loaded();
  EXPECT_FALSE(retry.offline());
  // The spread stays within 10% either way.
  EXPECT_EQ(retry.failed("http://s/a", Outage::Unreachable, {}, 0.0), 1800ms);
  retry.page_loaded();
  // 2000 × (0.9 + 0.2 × 0.999999) is 2199.9996, and the fraction is cut off, not rounded.
  EXPECT_EQ(retry.failed("http://s/a", Outage::Unreachable, {}, 0.999999).count(), 2199);
  retry.page_loaded();
  EXPECT_EQ(retry.failed("http://s/a", Outage::Unreachable, {}, 7.0), 2200ms);  // out-of-range jitter held in
}

TEST(Offline, RetryAfterReplacesTheBackOffWithinBounds) {
  struct Row {
    std::optional<seconds> retry_after;
    milliseconds expected;
  };
  // The service's wish is held between 1 s and 300 s. 90 s passes unchanged although it exceeds
  // the back-off's own limit of a minute, and the huge value is what the header reader gives for
  // an overlong number.
  const Row rows[] = {{0s, 1000ms}, {3s, 3000ms}, {90s, 90000ms}, {999999999s, 300000ms}};
  for (const auto& r : rows) {
    // A new object for each row, so every wait is that of a first failure.
    Retry retry;
    EXPECT_EQ(retry.failed("http://s/", Outage::Unavailable, r.retry_after, 0.5), r.expected);
  }
}

TEST(Offline, ARetryLoadsTheLatestFailedAddressAndOnlyANetworkFailureWaitsForTheNetwork) {
  Retry retry;
  retry.failed("http://s/settings", Outage::Unavailable, 5s, 0.5);
  EXPECT_FALSE(retry.retries_when_network_returns());
  // The later failure replaces both the address and the kind of outage: a service that answered
  // with an error gains nothing from the network returning, one that could not be reached may.
  retry.failed("http://s/hub", Outage::Unreachable, {}, 0.5);
  EXPECT_EQ(retry.wanted(), "http://s/hub");
  EXPECT_TRUE(retry.retries_when_network_returns());
  retry.page_loaded();
  EXPECT_FALSE(retry.retries_when_network_returns());
}

TEST(Offline, ThePageSaysWhatHappenedAndLoadsNothingFromOutside) {
  for (Outage outage : {Outage::Unreachable, Outage::Unavailable}) {
    const std::string html = page_html(outage);
    EXPECT_NE(html.find("Try again"), std::string::npos);
    EXPECT_NE(html.find(std::string("href=\"") + std::string(kTryAgainAddress) + "\""), std::string::npos);
    EXPECT_NE(html.find("default-src 'none'"), std::string::npos);
    // A leftover "{}" would mean that a placeholder in the template was never filled in.
    EXPECT_EQ(html.find("{}"), std::string::npos);
    // The link's own address is part of this text, so it must not be an http or https address
    // either.
    EXPECT_EQ(html.find("http:"), std::string::npos);
    EXPECT_EQ(html.find("https:"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
  }
  EXPECT_NE(page_html(Outage::Unreachable).find("reach"), std::string::npos);
  EXPECT_NE(page_html(Outage::Unavailable).find("temporarily unavailable"), std::string::npos);
  EXPECT_EQ(status_line("main", Outage::Unavailable, 2600ms),
            "Offline page in window main: the service is temporarily unavailable; trying again in 3 s");
  // Waits are shown in whole seconds, rounded up: 10 ms reads as 1 s and not as 0.
  EXPECT_EQ(status_line("tray", Outage::Unreachable, 10ms),
            "Offline page in window tray: cannot reach the service; trying again in 1 s");
}

}  // namespace
}  // namespace zuvo::runtime::offline
