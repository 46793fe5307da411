// libFuzzer target for the clipboard's render step. The input is an SVG document's text, as a page
// hands it to copy_svg_logo_to_clipboard. Run with a small -max_len (4096): librsvg's own time and
// memory on larger documents are the render worker's limits to contain, not this target's finding.
// Properties:
// - prescan_svg never crashes or hangs, and a failure has a text;
// - its rewrite (systemLanguage settled) is final: scanning the rewritten text accepts it and
//   rewrites nothing further;
// - the whole render of a document the scan accepts answers a PNG and a PDF, or fails with one
//   of the texts the page knows ("Failed to parse SVG: ...", "Failed to allocate pixmap for SVG
//   render", "Failed to encode PNG: ...", "Failed to generate PDF: ..."), and never crashes.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.hpp"
#include "clipboard/render/prescan.hpp"
#include "clipboard/render/render.hpp"

namespace {

using zuvo::fuzz::check;

constexpr std::string_view kParseFailed = "Failed to parse SVG: ";
constexpr std::string_view kPixmapFailed = "Failed to allocate pixmap for SVG render";
constexpr std::string_view kEncodeFailed = "Failed to encode PNG: ";
constexpr std::string_view kPdfFailed = "Failed to generate PDF: ";
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

}  // namespace

// fontconfig, libxml2 and cairo (its scaled-font cache) keep process-wide caches that they free
// only at an explicit shutdown, which the render step never calls; LeakSanitizer would report them.
// Whole libraries, since their frames carry no frame pointers and a leak's stack ends in them; the
// render step holds every cairo object through an owning type (owners.hpp).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libxml2.so\nleak:libcairo.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view svg(reinterpret_cast<const char*>(data), size);
  const auto scanned = zuvo::clipboard::prescan_svg(svg);
  if (!scanned) {
    check(!scanned.error().empty(), "a refusal has a text");
    return 0;
  }
  if (scanned->rewritten) {
    const auto again = zuvo::clipboard::prescan_svg(*scanned->rewritten);
    check(again.has_value(), "the rewritten text passes the scan");
    check(!again->rewritten || *again->rewritten == *scanned->rewritten, "the rewrite is final");
  }

  const auto rendered = zuvo::clipboard::render_svg_to_png_and_pdf(svg);
  if (!rendered) {
    const std::string& error = rendered.error();
    check(error.starts_with(kParseFailed) || error == kPixmapFailed || error.starts_with(kEncodeFailed) ||
              error.starts_with(kPdfFailed),
          "a failed render says so in the page's words");
    return 0;
  }
  check(rendered->png.starts_with(kPngSignature), "the PNG flavour is a PNG file");
  check(rendered->pdf.starts_with("%PDF-"), "the PDF flavour is a PDF file");
  return 0;
}
