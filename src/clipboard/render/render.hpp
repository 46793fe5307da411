#pragma once
// The render step of the clipboard: an SVG logo's text becomes a PNG picture (longer side at
// least 512 pixels) and a one-page vector PDF at the drawing's natural size.
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::clipboard {

struct RenderedLogo {
  std::string png;  // 8-bit RGBA PNG file, straight alpha
  std::string pdf;  // PDF file, one page of the document's width by height in points
};

// Safe to call from several threads at once. Fails with the exact message the page sees.
Result<RenderedLogo> render_svg_to_png_and_pdf(std::string_view svg_text);

}  // namespace zuvo::clipboard
