/*
 * Checks that a text is an RFC 3339 date-time without keeping its value. A Cursor moves through it
 * from left to right, and the first step that fails supplies the error. Ranges are tested once a
 * whole group (date, time or offset) has been read, so a wrong character within a group is
 * reported before a number out of range.
 */
#include "updater/check/rfc3339.hpp"

#include <optional>
#include <string>

namespace zuvo::updater {
namespace {

constexpr std::string_view kPrematureEnd = "premature end of input";
constexpr std::string_view kInvalidCharacter = "input contains invalid characters";
constexpr std::string_view kOutOfRange = "input is out of range";
constexpr std::string_view kTrailing = "trailing input";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 2024 and 2000 are leap years; 1900 is not, since a century has to divide by 400.
bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` indexes the table, so it must already be known to lie in 1 to 12.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  // Exactly `width` digits.
  Result<int> digits(std::size_t width) {
    // Needs no overflow check for the widths used here, 2 and 4, as the value stays at 9999 or
    // below.
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      if (pos_ == text_.size()) return fail(std::string(kPrematureEnd));
      if (!is_digit(text_[pos_])) return fail(std::string(kInvalidCharacter));
      value = value * 10 + (text_[pos_++] - '0');
    }
    return value;
  }

  Status expect_any_of(std::string_view allowed) {
    if (pos_ == text_.size()) return fail(std::string(kPrematureEnd));
    if (allowed.find(text_[pos_]) == std::string_view::npos) return fail(std::string(kInvalidCharacter));
    ++pos_;
    return {};
  }

  // The optional counterpart of expect_any_of: a mismatch or the end of the text is no error and
  // leaves the position alone.
  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool at_end() const { return pos_ == text_.size(); }
  std::optional<char> peek() const { return at_end() ? std::nullopt : std::optional(text_[pos_]); }
  // Does not check for the end, so call it only after peek has returned a character.
  void skip() { ++pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

Status range(bool ok) { return ok ? Status{} : fail(std::string(kOutOfRange)); }

}  // namespace

Status check_rfc3339_date_time(std::string_view text) {
  Cursor in(text);
  const auto year = in.digits(4);
  if (!year) return fail(year.error());
  if (auto s = in.expect_any_of("-"); !s) return s;
  const auto month = in.digits(2);
  if (!month) return fail(month.error());
  if (auto s = in.expect_any_of("-"); !s) return s;
  const auto day = in.digits(2);
  if (!day) return fail(day.error());
  // The month is tested before days_in_month uses it. 2024-02-29 passes, while 2023-02-29 is out
  // of range.
  if (auto s = range(*month >= 1 && *month <= 12 && *day >= 1 && *day <= days_in_month(*year, *month)); !s) return s;

  // RFC 3339 allows a lower-case "t" and, by its note, a blank between date and time.
  if (auto s = in.expect_any_of("Tt "); !s) return s;
  const auto hour = in.digits(2);
  if (!hour) return fail(hour.error());
  if (auto s = in.expect_any_of(":"); !s) return s;
  const auto minute = in.digits(2);
  if (!minute) return fail(minute.error());
  if (auto s = in.expect_any_of(":"); !s) return s;
  const auto second = in.digits(2);
  if (!second) return fail(second.error());
  // 60 is a leap second.
  if (auto s = range(*hour <= 23 && *minute <= 59 && *second <= 60); !s) return s;
  // A point needs at least one digit after it; further digits are skipped unread, so a fraction of
  // any length is accepted.
  if (in.take('.')) {
    if (in.at_end()) return fail(std::string(kPrematureEnd));
    if (!is_digit(*in.peek())) return fail(std::string(kInvalidCharacter));
    while (in.peek() && is_digit(*in.peek())) in.skip();
  }

  // Without a "Z" a full numeric offset is required: "+05:30" passes, while "+0530" fails at the
  // "3", where the colon is expected.
  if (!in.take('Z') && !in.take('z')) {
    if (auto s = in.expect_any_of("+-"); !s) return s;
    const auto offset_hour = in.digits(2);
    if (!offset_hour) return fail(offset_hour.error());
    if (auto s = in.expect_any_of(":"); !s) return s;
    const auto offset_minute = in.digits(2);
    if (!offset_minute) return fail(offset_minute.error());
    if (auto s = range(*offset_hour <= 23 && *offset_minute <= 59); !s) return s;
  }
  if (!in.at_end()) return fail(std::string(kTrailing));
  return {};
}

}  // namespace zuvo::updater
