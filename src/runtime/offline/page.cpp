/*
 * Turns an outage into text for two readers: the HTML a window shows and a line for standard
 * error. Both take their wording from the one Words entry picked for the outage, so they agree on
 * what happened.
 */
#include "runtime/offline/page.hpp"

#include <algorithm>
#include <span>

#include "base/text.hpp"

namespace zuvo::embedded {
extern const std::span<const unsigned char> kOfflinePageHtml;
}

namespace zuvo::runtime::offline {
namespace {

struct Words {
  std::string_view title;
  std::string_view message;
  std::string_view line;
};

constexpr Words kUnreachable{"Can\u2019t reach Zuvo", "Zuvo can\u2019t be reached right now. Check that this computer is online.",
                             "cannot reach the service"};
constexpr Words kUnavailable{"Zuvo is temporarily unavailable",
                             "The service is busy or being updated. This usually takes only a moment.",
                             "the service is temporarily unavailable"};

constexpr std::string_view kStatusLine = "Offline page in window {}: {}; trying again in {} s";

// Anything but Unreachable gets the unavailable wording, so a new Outage value would silently
// share it.
const Words& words(Outage outage) { return outage == Outage::Unreachable ? kUnreachable : kUnavailable; }

}  // namespace

std::string page_html(Outage outage) {
  const Words& w = words(outage);
  const std::string_view shell(reinterpret_cast<const char*>(embedded::kOfflinePageHtml.data()), embedded::kOfflinePageHtml.size());
  return fill(shell, {w.title, w.title, w.message, kTryAgainAddress});
}

std::string status_line(std::string_view window, Outage outage, std::chrono::milliseconds wait) {
  // Rounds to the nearest second but never prints 0: 1800 ms gives 2, and 400 ms gives 0, raised
  // to 1.
  const long long seconds = std::max<long long>(1, (wait.count() + 500) / 1000);
  return fill(kStatusLine, {window, words(outage).line, std::to_string(seconds)});
}

}  // namespace zuvo::runtime::offline
