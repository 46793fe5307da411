#pragma once
// The vector flavour: one PDF page of the document's natural size, one user unit per point, text
// as text with subset fonts embedded, filters rasterised at 1.5 times their size.
#include <string>

#include "clipboard/render/svg_document.hpp"
#include "base/result.hpp"

namespace zuvo::clipboard {

// Fails with the whole message the page sees.
Result<std::string> convert_to_pdf(const SvgDocument& document);

}  // namespace zuvo::clipboard
