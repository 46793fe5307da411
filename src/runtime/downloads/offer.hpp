#pragma once
// Which answers to a page load become downloads the user is asked about, rather than pages shown
// or answers dropped. Display-free: the desktop backend says what the engine knows.
#include <string_view>

namespace zuvo::runtime::downloads {

struct LoadedAnswer {
  bool main_frame = false;             // the window's own page, as when the user follows a link
  bool displayable = false;            // the view can show this type of content
  std::string_view disposition;        // the Content-Disposition header, empty without one
};

// A main-frame answer the view cannot show, or one the server marks as an attachment. Frames'
// answers are left to the engine, which saves attachments without asking and drops the rest.
bool offered_for_download(const LoadedAnswer& answer);

// Whether a Content-Disposition header asks for the content to be saved ("attachment", in any
// case, alone or before its parameters). At most the first token is read.
bool is_attachment(std::string_view disposition);

}  // namespace zuvo::runtime::downloads
