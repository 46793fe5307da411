#include "clipboard/render/pdf_converter.hpp"

#include <cairo-pdf.h>

#include <new>

namespace zuvo::clipboard {
namespace {

// librsvg rasterises filter regions at the context's current scale; a 1.5 user-space scale over a
// 1/1.5 device scale keeps the page in points while filters come out at 1.5×.
constexpr double kRasterScale = 1.5;

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

Result<std::string> generation_failure(cairo_status_t status) {
  return fail("Failed to generate PDF: " + std::string(cairo_status_to_string(status)));
}

}  // namespace

Result<std::string> convert_to_pdf(const SvgDocument& document) {
  std::string bytes;
  const CairoSurfacePtr surface(cairo_pdf_surface_create_for_stream(append, &bytes, document.width, document.height));
  if (const auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
    return generation_failure(status);
  cairo_surface_set_device_scale(surface.get(), 1.0 / kRasterScale, 1.0 / kRasterScale);
  {
    const CairoPtr cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), kRasterScale, kRasterScale);
    const RsvgRectangle viewport{0, 0, document.width, document.height};
    GError* raw_error = nullptr;
    const bool drawn = rsvg_handle_render_document(document.handle.get(), cr.get(), &viewport, &raw_error);
    const GErrorPtr error(raw_error);
    if (!drawn) return fail("Failed to generate PDF: " + std::string(error ? error->message : "rendering failed"));
    if (const auto status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS) return generation_failure(status);
  }
  // Finishing writes the document through `append`; `bytes` is complete only after it.
  cairo_surface_finish(surface.get());
  if (const auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
    return generation_failure(status);
  return bytes;
}

}  // namespace zuvo::clipboard
