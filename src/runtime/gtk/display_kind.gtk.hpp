#pragma once
// Which display system the app runs on, asked where X11 alone can do something (XEmbed trays, the
// pointer's place on the screen). Kept apart so that Xlib's macros stay out of the files that ask.
namespace zuvo::runtime::gtk {

bool on_x11_display();

}  // namespace zuvo::runtime::gtk
