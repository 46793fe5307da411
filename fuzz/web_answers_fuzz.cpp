// libFuzzer target for what a server's answer and a page hand the window outside the bridge: the
// Retry-After header (offline/retry_after), a Content-Disposition (downloads/offer) and the texts of
// a page's notification (gtk/notice_text, display-free). The input is one text; each reads it whole.
// Properties:
// - nothing crashes, throws or hangs;
// - a Retry-After is never negative, an all-digits one is its own number (capped), and the wait a
//   window takes from it stays within the bounds Retry holds it to;
// - is_attachment is blind to case and needs the whole word;
// - a notice text is valid UTF-8, within its byte bound, with no control character but the line
//   feeds a body keeps.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "check.hpp"
#include "runtime/downloads/offer.hpp"
#include "runtime/gtk/notice_text.hpp"
#include "runtime/offline/retry.hpp"
#include "runtime/offline/retry_after.hpp"

namespace {

using zuvo::fuzz::check;
namespace off = zuvo::runtime::offline;
using namespace std::chrono;

void check_retry_after(std::string_view text) {
  const auto now = sys_days(year(2026) / 12 / 17) + hours(12);
  const auto wait = off::parse_retry_after(text, now);
  if (!wait) return;
  check(*wait >= seconds(0), "a Retry-After is never negative");
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  if (digits && text.size() <= 9) check(*wait == seconds(std::stoll(std::string(text))), "digits are their own number");
  off::Retry retry;
  const auto taken = retry.failed("https://app.zuvo.example/", off::Outage::Unavailable, *wait, 0.5);
  check(taken >= off::Retry::kShortestRetryAfter && taken <= off::Retry::kLongestRetryAfter,
        "the wait taken from a Retry-After stays within its bounds");
}

void check_disposition(std::string_view text) {
  const bool attachment = zuvo::runtime::downloads::is_attachment(text);
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  check(zuvo::runtime::downloads::is_attachment(upper) == attachment, "is_attachment is blind to case");
  if (attachment) check(upper.find("ATTACHMENT") != std::string::npos, "an attachment names itself");
}

void check_notice(std::string_view text, std::size_t max, bool keep_line_feeds) {
  const std::string out = zuvo::runtime::gtk::notice_text(text, max, keep_line_feeds);
  check(out.size() <= max, "a notice text keeps its byte bound");
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t n = zuvo::utf8_length(std::string_view(out).substr(i));
    check(n > 0, "a notice text is valid UTF-8");
    const auto c = static_cast<unsigned char>(out[i]);
    check(n > 1 || c >= 0x20 || (keep_line_feeds && c == '\n'), "a notice text has no control character");
    check(c != 0x7F, "a notice text has no DEL");
    i += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_retry_after(text);
  check_disposition(text);
  check_notice(text, zuvo::runtime::gtk::kMaxNoticeTitleBytes, false);
  check_notice(text, zuvo::runtime::gtk::kMaxNoticeBodyBytes, true);
  return 0;
}
