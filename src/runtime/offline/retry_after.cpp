#include "runtime/offline/retry_after.hpp"

#include <array>

namespace zuvo::runtime::offline {
namespace {

using namespace std::chrono;

// More than a year of seconds: any bound the caller applies is far below.
constexpr std::size_t kMaxDigits = 9;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<seconds> delta_seconds(std::string_view text) {
  if (!all_digits(text)) return std::nullopt;
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  if (text.size() > kMaxDigits) text = "999999999";
  long long value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return seconds(value);
}

std::optional<int> number(std::string_view text) {
  if (!all_digits(text)) return std::nullopt;
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

template <std::size_t N>
std::optional<unsigned> index_of(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return unsigned(i);
  return std::nullopt;
}

// "Sun, 06 Nov 1994 08:49:37 GMT": fixed positions, exact case, as the form prescribes.
std::optional<sys_seconds> imf_fixdate(std::string_view text) {
  static constexpr std::array<std::string_view, 7> kDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
      text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
    return std::nullopt;
  if (!index_of(kDays, text.substr(0, 3))) return std::nullopt;
  const auto day = number(text.substr(5, 2));
  const auto month = index_of(kMonths, text.substr(8, 3));
  const auto year = number(text.substr(12, 4));
  const auto hour = number(text.substr(17, 2));
  const auto minute = number(text.substr(20, 2));
  const auto second = number(text.substr(23, 2));
  if (!day || !month || !year || !hour || !minute || !second) return std::nullopt;
  const year_month_day date{std::chrono::year(*year), std::chrono::month(*month + 1), std::chrono::day(unsigned(*day))};
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  return sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second);
}

}  // namespace

std::optional<seconds> parse_retry_after(std::string_view value, system_clock::time_point now) {
  value = trimmed(value);
  if (auto delta = delta_seconds(value)) return delta;
  const auto when = imf_fixdate(value);
  if (!when) return std::nullopt;
  // In whole seconds throughout: a date centuries ahead is past what the clock's own (nanosecond)
  // ticks can hold. Against the second `now` is in, the difference is already rounded up: coming
  // back a moment early would only earn another refusal.
  const auto now_s = floor<seconds>(now);
  if (*when <= now_s) return seconds(0);
  return *when - now_s;
}

}  // namespace zuvo::runtime::offline
