// Commands whose features have not landed yet. They decode their arguments as the finished command
// will, then answer a plain error naming the command, so pages get an honest answer meanwhile.
#include "main/command_handlers.hpp"

namespace zuvo::app {

namespace decode = runtime::decode;

static Result<Json> not_yet(const CommandArgs& args) {
  return fail(std::string(args.command) + " is not available in this build yet");
}

static Result<Json> with_string_arg(const CommandArgs& args, std::string_view key) {
  auto value = args.get(key, decode::string);
  if (!value) return fail(value.error());
  return not_yet(args);
}

Result<Json> cmd_check_for_updates(const AsyncApp&, const CommandArgs& args) { return not_yet(args); }
Result<Json> cmd_install_update(const AsyncApp&, const CommandArgs& args) { return not_yet(args); }
Result<Json> cmd_copy_text_to_clipboard(const AsyncApp&, const CommandArgs& args) {
  return with_string_arg(args, "text");
}
Result<Json> cmd_copy_image_to_clipboard(const AsyncApp&, const CommandArgs& args) {
  return with_string_arg(args, "pngBase64");
}
Result<Json> cmd_copy_svg_logo_to_clipboard(const AsyncApp&, const CommandArgs& args) {
  return with_string_arg(args, "svgText");
}
Result<Json> cmd_copy_svg_as_png_to_clipboard(const AsyncApp&, const CommandArgs& args) {
  return with_string_arg(args, "svgText");
}

}  // namespace zuvo::app
