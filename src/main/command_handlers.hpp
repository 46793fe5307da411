/*
 * Declares the handlers that the table in commands.cpp refers to, in two shapes that decide how
 * dispatch runs them.
 */
#pragma once
// One function a command; each decodes its arguments and answers the command's outcome.
#include "main/commands.hpp"

namespace zuvo::app {

// Handlers taking App& are called directly by dispatch, which answers with their result before it
// returns, so a slow one holds up the caller.
Result<Json> cmd_sign_out(App& app, const CommandArgs& args);
Result<Json> cmd_show_main_window(App& app, const CommandArgs& args);
Result<Json> cmd_navigate_main_window(App& app, const CommandArgs& args);
Result<Json> cmd_request_auth_session(App& app, const CommandArgs& args);
Result<Json> cmd_sync_brand_selection(App& app, const CommandArgs& args);
Result<Json> cmd_update_app_menu_state(App& app, const CommandArgs& args);
Result<Json> cmd_toggle_launch_at_login(App& app, const CommandArgs& args);
// Handlers taking const AsyncApp& are handed to spawn_call instead, with arguments that the
// spawned call owns.
Result<Json> cmd_check_for_updates(const AsyncApp& app, const CommandArgs& args);
Result<Json> cmd_install_update(const AsyncApp& app, const CommandArgs& args);
Result<Json> cmd_copy_text_to_clipboard(const AsyncApp& app, const CommandArgs& args);
Result<Json> cmd_copy_image_to_clipboard(const AsyncApp& app, const CommandArgs& args);
Result<Json> cmd_copy_svg_logo_to_clipboard(const AsyncApp& app, const CommandArgs& args);
Result<Json> cmd_copy_svg_as_png_to_clipboard(const AsyncApp& app, const CommandArgs& args);

}  // namespace zuvo::app
