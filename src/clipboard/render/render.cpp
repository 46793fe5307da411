/*
 * Chains the whole render: fonts, pre-scan, librsvg load, then a PNG and a PDF from the one loaded
 * document. The first step that fails ends the chain, and its message becomes the result. An
 * allocation failure is caught outside the chain and reported as a message too.
 */
#include "clipboard/render/render.hpp"

#include <new>

#include "clipboard/render/fonts.hpp"
#include "clipboard/render/pdf_converter.hpp"
#include "clipboard/render/png_encoder.hpp"
#include "clipboard/render/prescan.hpp"
#include "clipboard/render/raster.hpp"
#include "clipboard/render/svg_document.hpp"

namespace zuvo::clipboard {
namespace {

Result<RenderedLogo> render(std::string_view svg_text) {
  if (auto fonts = use_current_fonts(); !fonts) return fail("Failed to parse SVG: " + fonts.error());
  const auto scanned = prescan_svg(svg_text);
  if (!scanned) return fail("Failed to parse SVG: " + scanned.error());
  // The view borrows from scanned, which must live until load_svg returns.
  const auto document = load_svg(scanned->rewritten ? std::string_view(*scanned->rewritten) : svg_text);
  if (!document) return fail("Failed to parse SVG: " + document.error());
  const auto canvas = rasterise(*document);
  // From here on the steps return whole messages, so no prefix is added.
  if (!canvas) return fail(canvas.error());
  auto png = encode_png(canvas->get());
  if (!png) return fail(png.error());
  auto pdf = convert_to_pdf(*document);
  if (!pdf) return fail(pdf.error());
  return RenderedLogo{std::move(*png), std::move(*pdf)};
}

}  // namespace

Result<RenderedLogo> render_svg_to_png_and_pdf(std::string_view svg_text) {
  // A failed allocation anywhere in our own code ends this render only, never the app.
  try {
    return render(svg_text);
  } catch (const std::bad_alloc&) {
    return fail("Failed to allocate pixmap for SVG render");
  }
}

}  // namespace zuvo::clipboard
