/*
 * Turns length text into a number: drops one plus sign, demands digits, and lets std::from_chars
 * report overflow.
 */
#include "updater/check/content_length.hpp"

#include <algorithm>
#include <charconv>

namespace zuvo::updater {

std::optional<std::uint64_t> parse_content_length(std::string_view value) {
  if (!std::ranges::all_of(value, [](char c) { return c >= 0x20 && c <= 0x7e; })) return std::nullopt;
  if (value.starts_with('+')) value.remove_prefix(1);
  // An empty range satisfies all_of, so the explicit test is what rejects "" and a lone "+".
  if (value.empty() || !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return number;
}

}  // namespace zuvo::updater
