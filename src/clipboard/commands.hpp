#pragma once
// The four clipboard commands, each given its decoded argument and where the copy goes. SVG is
// rendered before anything is copied, so a drawing that cannot be rendered leaves the clipboard as
// it was.
#include <string_view>

#include "clipboard/copy_target.hpp"

namespace zuvo::clipboard {

inline constexpr std::string_view kBase64Failed = "Failed to decode base64: {}";

Status copy_text_to_clipboard(const CopyTarget& target, std::string_view text);
// The decoded bytes are not checked to be a PNG file.
Status copy_image_to_clipboard(const CopyTarget& target, std::string_view png_base64);
Status copy_svg_as_png_to_clipboard(const CopyTarget& target, std::string_view svg_text);
// The SVG flavour is the page's own text, not a re-serialisation.
Status copy_svg_logo_to_clipboard(const CopyTarget& target, std::string_view svg_text);

}  // namespace zuvo::clipboard
