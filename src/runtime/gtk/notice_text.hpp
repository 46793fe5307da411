#pragma once
// The title and body of a desktop notification a page asked for, made fit for the notification
// service: valid UTF-8, no control characters (line feeds stay in the body), and short enough to
// read at a glance; a cut text ends in "…". Display-free.
#include <cstddef>
#include <string>
#include <string_view>

namespace zuvo::runtime::gtk {

inline constexpr std::size_t kMaxNoticeTitleBytes = 120;
inline constexpr std::size_t kMaxNoticeBodyBytes = 480;

// Invalid bytes become U+FFFD, control characters a space; at most `max_bytes` bytes of the text
// are kept, never a part of a character, and the work done is bounded by `max_bytes`, not by the
// length of `text`.
std::string notice_text(std::string_view text, std::size_t max_bytes, bool keep_line_feeds);

}  // namespace zuvo::runtime::gtk
