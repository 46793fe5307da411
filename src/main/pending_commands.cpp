// Commands whose features have not landed yet. They decode their arguments as the finished command
// will, then answer a plain error naming the command, so pages get an honest answer meanwhile.
#include "main/command_handlers.hpp"
#include "runtime/decode.hpp"

namespace zuvo::app {

namespace decode = runtime::decode;

static Result<Json> not_yet(std::string_view command) {
  return fail(std::string(command) + " is not available in this build yet");
}

static Result<Json> with_string_arg(const Json& args, std::string_view command, std::string_view key) {
  auto value = decode::argument(args, command, key, decode::string);
  if (!value) return fail(value.error());
  return not_yet(command);
}

Result<Json> cmd_check_for_updates(App&, const Json&) { return not_yet("check_for_updates"); }
Result<Json> cmd_install_update(App&, const Json&) { return not_yet("install_update"); }
Result<Json> cmd_copy_text_to_clipboard(App&, const Json& args) {
  return with_string_arg(args, "copy_text_to_clipboard", "text");
}
Result<Json> cmd_copy_image_to_clipboard(App&, const Json& args) {
  return with_string_arg(args, "copy_image_to_clipboard", "pngBase64");
}
Result<Json> cmd_copy_svg_logo_to_clipboard(App&, const Json& args) {
  return with_string_arg(args, "copy_svg_logo_to_clipboard", "svgText");
}
Result<Json> cmd_copy_svg_as_png_to_clipboard(App&, const Json& args) {
  return with_string_arg(args, "copy_svg_as_png_to_clipboard", "svgText");
}

}  // namespace zuvo::app
