#include "clipboard/render/svg_document.hpp"

#include <gio/gio.h>

#include <cmath>
#include <string>

namespace zuvo::clipboard {
namespace {

constexpr double kDpi = 96.0;
constexpr double kFontSize = 12.0;  // librsvg's default font size, the base of em and ex
constexpr double kDefaultSide = 100.0;

// A length on the root element in user units; percentages refer to the viewBox, or to the default
// size when there is none.
double to_user_units(const RsvgLength& length, bool has_view_box, double view_box_side) {
  switch (length.unit) {
    case RSVG_UNIT_PERCENT: return length.length * (has_view_box ? view_box_side : kDefaultSide);
    case RSVG_UNIT_PX: return length.length;
    case RSVG_UNIT_EM: return length.length * kFontSize;
    case RSVG_UNIT_EX: return length.length * kFontSize / 2.0;
    case RSVG_UNIT_IN: return length.length * kDpi;
    case RSVG_UNIT_CM: return length.length * kDpi / 2.54;
    case RSVG_UNIT_MM: return length.length * kDpi / 25.4;
    case RSVG_UNIT_PT: return length.length * kDpi / 72.0;
    case RSVG_UNIT_PC: return length.length * kDpi / 6.0;
  }
  return length.length;
}

std::string parse_failure(const GError* error) {
  const std::string_view message = error ? error->message : "unknown error";
  if (message.find("XML elements") != std::string_view::npos)
    return "the maximum number of SVG elements has been reached";
  return "SVG data parsing failed cause " + std::string(xml_reader_message(message));
}

}  // namespace

std::string_view xml_reader_message(std::string_view message) {
  // librsvg: "XML parse error: Error domain 1 code 76 on line 3 column 5 of data: <libxml2's text>\n"
  constexpr std::string_view kReaderTextFollows = " of data: ";
  if (const auto at = message.find(kReaderTextFollows); at != std::string_view::npos)
    message.remove_prefix(at + kReaderTextFollows.size());
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.remove_suffix(1);
  return message;
}

Result<SvgDocument> load_svg(std::string_view svg) {
  // The stream borrows the text; it lives only inside this call.
  const GObjectPtr<GInputStream> stream(
      g_memory_input_stream_new_from_data(svg.data(), static_cast<gssize>(svg.size()), nullptr));
  GError* raw_error = nullptr;
  // No base file: every reference to another file or URL is refused, data: URLs still load.
  GObjectPtr<RsvgHandle> handle(
      rsvg_handle_new_from_stream_sync(stream.get(), nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &raw_error));
  const GErrorPtr error(raw_error);
  if (!handle) return fail(parse_failure(error.get()));
  rsvg_handle_set_dpi(handle.get(), kDpi);

  gboolean has_width = FALSE, has_height = FALSE, has_view_box = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle view_box{};
  rsvg_handle_get_intrinsic_dimensions(handle.get(), &has_width, &width, &has_height, &height, &has_view_box,
                                       &view_box);
  const bool view_box_valid = has_view_box && view_box.width > 0 && view_box.height > 0;
  const auto w = static_cast<float>(has_width ? to_user_units(width, view_box_valid, view_box.width)
                                              : (view_box_valid ? view_box.width : kDefaultSide));
  const auto h = static_cast<float>(has_height ? to_user_units(height, view_box_valid, view_box.height)
                                               : (view_box_valid ? view_box.height : kDefaultSide));
  if (!(w > 0.0f && h > 0.0f && std::isfinite(w) && std::isfinite(h))) return fail("SVG has an invalid size");
  return SvgDocument{std::move(handle), w, h};
}

}  // namespace zuvo::clipboard
