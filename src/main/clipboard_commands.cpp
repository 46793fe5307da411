// The clipboard commands: each decodes its one argument and hands it to the clipboard module with
// where copies go on this system.
#include "clipboard/commands.hpp"
#include "main/command_handlers.hpp"

namespace zuvo::app {
namespace {

namespace decode = runtime::decode;

using Copy = Status (*)(const clipboard::CopyTarget&, std::string_view);

Result<Json> copy(const AsyncApp& app, const CommandArgs& args, std::string_view key, Copy run) {
  auto value = args.get(key, decode::string);
  if (!value) return fail(value.error());
  if (auto st = run(*clipboard::system_copy_target(app), *value); !st) return fail(st.error());
  return Json();
}

}  // namespace

Result<Json> cmd_copy_text_to_clipboard(const AsyncApp& app, const CommandArgs& args) {
  return copy(app, args, "text", clipboard::copy_text_to_clipboard);
}
Result<Json> cmd_copy_image_to_clipboard(const AsyncApp& app, const CommandArgs& args) {
  return copy(app, args, "pngBase64", clipboard::copy_image_to_clipboard);
}
Result<Json> cmd_copy_svg_logo_to_clipboard(const AsyncApp& app, const CommandArgs& args) {
  return copy(app, args, "svgText", clipboard::copy_svg_logo_to_clipboard);
}
Result<Json> cmd_copy_svg_as_png_to_clipboard(const AsyncApp& app, const CommandArgs& args) {
  return copy(app, args, "svgText", clipboard::copy_svg_as_png_to_clipboard);
}

}  // namespace zuvo::app
