#pragma once
// The PNG canvas: the drawing scaled so its longer side reaches 512 pixels (never reduced), at
// the canvas's top-left, on a transparent background.
#include "clipboard/render/owners.hpp"
#include "clipboard/render/svg_document.hpp"
#include "base/result.hpp"

namespace zuvo::clipboard {

// Fails with the whole message the page sees.
Result<CairoSurfacePtr> rasterise(const SvgDocument& document);

}  // namespace zuvo::clipboard
