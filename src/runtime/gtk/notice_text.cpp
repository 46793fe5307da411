#include "runtime/gtk/notice_text.hpp"

#include "base/utf8.hpp"

namespace zuvo::runtime::gtk {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";     // U+2026

}  // namespace

std::string notice_text(std::string_view text, std::size_t max_bytes, bool keep_line_feeds) {
  std::string out;
  if (max_bytes < kEllipsis.size()) return out;
  // The room for "…", should the text not fit.
  const std::size_t room = max_bytes - kEllipsis.size();
  std::size_t fitted = 0;  // the length of `out` when it last fitted in `room`
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_length(text.substr(i));
    std::string_view piece = n ? text.substr(i, n) : kReplacement;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (n == 1 && (c < 0x20 || c == 0x7F) && !(keep_line_feeds && c == '\n')) piece = " ";
    i += n ? n : 1;
    if (out.size() + piece.size() > max_bytes) {
      out.resize(fitted);
      out += kEllipsis;
      return out;
    }
    out += piece;
    if (out.size() <= room) fitted = out.size();
  }
  return out;
}

}  // namespace zuvo::runtime::gtk
