#pragma once
// One function a command; each decodes its arguments and answers the command's outcome.
#include "runtime/app.hpp"

namespace zuvo::app {

using runtime::App;

Result<Json> cmd_sign_out(App& app, const Json& args);
Result<Json> cmd_show_main_window(App& app, const Json& args);
Result<Json> cmd_navigate_main_window(App& app, const Json& args);
Result<Json> cmd_request_auth_session(App& app, const Json& args);
Result<Json> cmd_sync_brand_selection(App& app, const Json& args);
Result<Json> cmd_update_app_menu_state(App& app, const Json& args);
Result<Json> cmd_toggle_launch_at_login(App& app, const Json& args);
Result<Json> cmd_check_for_updates(App& app, const Json& args);
Result<Json> cmd_install_update(App& app, const Json& args);
Result<Json> cmd_copy_text_to_clipboard(App& app, const Json& args);
Result<Json> cmd_copy_image_to_clipboard(App& app, const Json& args);
Result<Json> cmd_copy_svg_logo_to_clipboard(App& app, const Json& args);
Result<Json> cmd_copy_svg_as_png_to_clipboard(App& app, const Json& args);

}  // namespace zuvo::app
