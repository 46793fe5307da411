/*
 * Maps command names to handlers and runs the one a call asks for. dispatch looks the name up in
 * the constant table, then either calls a synchronous handler and answers at once, or passes an
 * asynchronous one to the app together with the responder.
 */
#include "main/commands.hpp"

#include <algorithm>
#include <array>

#include "main/command_handlers.hpp"

namespace zuvo::app {
namespace {

// The one list of commands; names are matched exactly, case included.
constexpr std::array kCommands{
    Command{"sign_out", cmd_sign_out},
    Command{"show_main_window", cmd_show_main_window},
    Command{"navigate_main_window", cmd_navigate_main_window},
    Command{"request_auth_session", cmd_request_auth_session},
    Command{"sync_brand_selection", cmd_sync_brand_selection},
    Command{"update_app_menu_state", cmd_update_app_menu_state},
    Command{"toggle_launch_at_login", cmd_toggle_launch_at_login},
    Command{"check_for_updates", cmd_check_for_updates},
    Command{"install_update", cmd_install_update},
    Command{"copy_text_to_clipboard", cmd_copy_text_to_clipboard},
    Command{"copy_image_to_clipboard", cmd_copy_image_to_clipboard},
    Command{"copy_svg_logo_to_clipboard", cmd_copy_svg_logo_to_clipboard},
    Command{"copy_svg_as_png_to_clipboard", cmd_copy_svg_as_png_to_clipboard},
};

}  // namespace

std::span<const Command> command_table() { return kCommands; }

// The pointer refers into the constant table, so it stays valid for the whole run; an unknown name
// gives null.
const Command* find_command(std::string_view name) {
  auto it = std::ranges::find(kCommands, name, &Command::name);
  return it == kCommands.end() ? nullptr : &*it;
}

bool dispatch(App& app, runtime::Invoke& call) {
  const Command* command = find_command(call.request.command);
  // False leaves the call unanswered and its arguments untouched, so the caller still has to deal
  // with it.
  if (!command) return false;
  if (const auto* sync = std::get_if<SyncCommand>(&command->fn)) {
    call.responder.answer((*sync)(app, CommandArgs{command->name, call.request.args}));
    return true;
  }
  // The arguments are moved into the closure because the handler may run after call is gone;
  // call.request.args must not be used after this.
  app.spawn_call(call.responder, std::string(command->name),
                 [command, args = std::move(call.request.args)](const AsyncApp& async) {
                   return std::get<AsyncCommand>(command->fn)(async, CommandArgs{command->name, args});
                 });
  return true;
}

}  // namespace zuvo::app
