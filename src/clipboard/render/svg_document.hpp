#pragma once
// librsvg's tree of one SVG document, loaded without network or file access.
#include <librsvg/rsvg.h>

#include <string_view>

#include "clipboard/render/owners.hpp"
#include "base/result.hpp"

namespace zuvo::clipboard {

struct SvgDocument {
  GObjectPtr<RsvgHandle> handle;
  float width;   // user units, greater than zero
  float height;
};

// Fails with the parser text that follows "Failed to parse SVG: ".
Result<SvgDocument> load_svg(std::string_view svg);

// The XML reader's own message out of librsvg's GError text, or the whole text when it has none.
std::string_view xml_reader_message(std::string_view gerror_message);

}  // namespace zuvo::clipboard
