#pragma once
// What the application puts on the desktop clipboard: one offer of several representations of the
// same content, each under its MIME type, so that whatever the user pastes into finds one it takes.
#include <string>
#include <vector>

namespace zuvo::runtime {

struct ClipboardFlavor {
  std::string mime_type;  // "text/plain;charset=utf-8", "image/png", "image/svg+xml", "application/pdf"
  std::string data;
};

using ClipboardOffer = std::vector<ClipboardFlavor>;

inline constexpr std::string_view kPlainTextType = "text/plain;charset=utf-8";

}  // namespace zuvo::runtime
