// Commands whose features have not landed yet. They answer a plain error naming the command, so
// pages get an honest answer meanwhile.
#include "main/command_handlers.hpp"

namespace zuvo::app {

static Result<Json> not_yet(const CommandArgs& args) {
  return fail(std::string(args.command) + " is not available in this build yet");
}

Result<Json> cmd_check_for_updates(const AsyncApp&, const CommandArgs& args) { return not_yet(args); }
Result<Json> cmd_install_update(const AsyncApp&, const CommandArgs& args) { return not_yet(args); }

}  // namespace zuvo::app
