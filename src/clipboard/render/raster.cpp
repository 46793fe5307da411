#include "clipboard/render/raster.hpp"

#include <cstdint>
#include <string>

#include "clipboard/render/canvas_size.hpp"
#include "clipboard/render/limits.hpp"

namespace zuvo::clipboard {
namespace {

constexpr std::uint32_t kWidestCanvas = 536'870'912;  // width × 4 bytes must fit a 31-bit stride

bool canvas_allowed(const CanvasSize& size) {
  if (size.width == 0 || size.height == 0 || size.width >= kWidestCanvas) return false;
  if (size.width > limits::kMaxCanvasSide || size.height > limits::kMaxCanvasSide) return false;
  return std::uint64_t{size.width} * size.height * 4 <= limits::kMaxCanvasBytes;
}

}  // namespace

Result<CairoSurfacePtr> rasterise(const SvgDocument& document) {
  const auto size = canvas_size_for(document.width, document.height);
  if (!canvas_allowed(size)) return fail("Failed to allocate pixmap for SVG render");
  // cairo clears a new image surface: uncovered pixels stay transparent.
  CairoSurfacePtr canvas(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width),
                                                    static_cast<int>(size.height)));
  if (cairo_surface_status(canvas.get()) != CAIRO_STATUS_SUCCESS)
    return fail("Failed to allocate pixmap for SVG render");
  const CairoPtr cr(cairo_create(canvas.get()));
  // The scale applies to the unclamped drawing, as the canvas size was taken from clamped sides.
  cairo_scale(cr.get(), size.scale, size.scale);
  const RsvgRectangle viewport{0, 0, document.width, document.height};
  GError* raw_error = nullptr;
  const bool drawn = rsvg_handle_render_document(document.handle.get(), cr.get(), &viewport, &raw_error);
  const GErrorPtr error(raw_error);
  if (!drawn) return fail("Failed to parse SVG: " + std::string(error ? error->message : "rendering failed"));
  cairo_surface_flush(canvas.get());
  return canvas;
}

}  // namespace zuvo::clipboard
