#pragma once
// PNG files from the canvas. cairo's own writer drops the alpha channel of an opaque picture;
// the pasteboard wants 8-bit RGBA with straight alpha every time.
#include <cairo.h>

#include <string>

#include "base/result.hpp"

namespace zuvo::clipboard {

// `canvas` is an ARGB32 image surface (premultiplied). Fails with the encoder's own text.
Result<std::string> encode_png(cairo_surface_t* canvas);

}  // namespace zuvo::clipboard
