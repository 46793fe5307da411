#include <array>
#include <string>

#include "codec/base64.hpp"
#include "base/text.hpp"

namespace zuvo::codec {

namespace {

constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
  return table;
}
// "=" is deliberately absent: padding is valid only in the last quad, which is read on its own.
constexpr auto kTable = make_table();

std::uint8_t value_of(char c) { return kTable[static_cast<unsigned char>(c)]; }

std::unexpected<std::string> invalid_symbol(char c, std::size_t offset) {
  return fail(fill("Invalid symbol {}, offset {}.",
                   {std::to_string(static_cast<unsigned char>(c)), std::to_string(offset)}));
}

}  // namespace

// The checks run in the order the common strict decoders run them, because which message wins
// for text with several faults is part of what the page sees:
//   1. a length of 4n+1 whose last byte is neither a symbol nor "=" names that byte (a trailing
//      line break is the usual cause, and naming it helps more than naming the length);
//   2. every quad but the last is read in order and the first non-symbol is named, "=" included;
//   3. the last quad: "=" among its first two bytes, or a symbol after "=", names the first "=";
//   4. fewer than two symbols in the last quad is a length error;
//   5. symbols plus padding not a multiple of four is a padding error;
//   6. set bits that the last symbol cannot carry into a byte make it non-canonical.
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  const std::size_t size = text.size();
  const std::size_t rest = size % 4;
  if (rest == 1 && text.back() != '=' && value_of(text.back()) == kInvalid)
    return invalid_symbol(text.back(), size - 1);

  // The last quad may hold padding, so it is set aside even when it is complete.
  const std::size_t body = rest != 0 ? size - rest : (size >= 4 ? size - 4 : 0);

  std::vector<std::uint8_t> out;
  out.reserve(size / 4 * 3 + 3);
  for (std::size_t i = 0; i < body; i += 4) {
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::uint8_t v = value_of(text[i + k]);
      if (v == kInvalid) return invalid_symbol(text[i + k], i + k);
      group = (group << 6) | v;
    }
    out.push_back(group >> 16);
    out.push_back(group >> 8);
    out.push_back(group);
  }

  std::array<std::uint8_t, 4> symbols{};
  std::size_t count = 0;
  std::size_t padding = 0;
  std::size_t first_padding = 0;
  char last_symbol = 0;
  for (std::size_t i = body; i < size; ++i) {
    const char c = text[i];
    if (c == '=') {
      if (i - body < 2) return invalid_symbol(c, i);
      if (padding++ == 0) first_padding = i;
      continue;
    }
    if (padding > 0) return invalid_symbol('=', first_padding);
    const std::uint8_t v = value_of(c);
    if (v == kInvalid) return invalid_symbol(c, i);
    last_symbol = c;
    symbols[count++] = v;
  }

  if (size > 0 && count < 2) return fail(fill("Invalid input length: {}", {std::to_string(body + count)}));
  if ((count + padding) % 4 != 0) return fail("Invalid padding");

  const std::uint32_t group = (symbols[0] << 18) | (symbols[1] << 12) | (symbols[2] << 6) | symbols[3];
  const std::size_t bytes = count * 6 / 8;
  const std::uint32_t unused = bytes == 0 ? 0xFFFFFF : 0xFFFFFF >> (bytes * 8);
  if ((group & unused) != 0)
    return fail(fill("Invalid last symbol {}, offset {}.",
                     {std::to_string(static_cast<unsigned char>(last_symbol)), std::to_string(body + count - 1)}));
  for (std::size_t k = 0; k < bytes; ++k) out.push_back(group >> (16 - 8 * k));
  return out;
}

}  // namespace zuvo::codec
