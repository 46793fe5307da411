/*
 * Turns each command's argument into the bytes a CopyTarget takes and passes the target's Status
 * back unchanged. Decoding or rendering comes first, so a failure there returns before the target
 * is called.
 */
#include "clipboard/commands.hpp"

#include "clipboard/render_worker/worker_pool.hpp"
#include "codec/base64.hpp"
#include "base/text.hpp"

namespace zuvo::clipboard {

Status copy_text_to_clipboard(const CopyTarget& target, std::string_view text) {
  return target.copy_text(text);
}

Status copy_image_to_clipboard(const CopyTarget& target, std::string_view png_base64) {
  auto png = codec::base64_decode(png_base64);
  if (!png) return fail(fill(kBase64Failed, {png.error()}));
  // The view points into `png`, which stays alive until the copy returns; the explicit size
  // matters because PNG data contains zero bytes.
  return target.copy_png(std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}

Status copy_svg_as_png_to_clipboard(const CopyTarget& target, std::string_view svg_text) {
  auto rendered = render_svg_isolated(svg_text);
  if (!rendered) return fail(rendered.error());
  return target.copy_png(rendered->png);
}

Status copy_svg_logo_to_clipboard(const CopyTarget& target, std::string_view svg_text) {
  auto rendered = render_svg_isolated(svg_text);
  if (!rendered) return fail(rendered.error());
  return target.copy_logo(svg_text, rendered->png, rendered->pdf);
}

}  // namespace zuvo::clipboard
