#pragma once
// Puts content on the macOS general pasteboard through the system tools pbcopy and osascript,
// started as child processes. Each call is synchronous and answers success or the message that the
// page sees.
#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::clipboard {

// The text's bytes go to pbcopy's standard input; pbcopy's output streams are the application's.
Status copy_text_via_pbcopy(std::string_view text);

// One PNG picture replaces the pasteboard's content. The bytes are not checked to be a PNG file.
Status write_png_via_osascript(std::span<const std::uint8_t> png);

// One pasteboard item with the flavours public.svg-image, com.adobe.pdf and public.png, set in
// that order; `svg` is the page's own text, passed on byte for byte.
Status write_multi_flavor_via_jxa(std::string_view svg, std::span<const std::uint8_t> png,
                                  std::span<const std::uint8_t> pdf);

}  // namespace zuvo::clipboard
