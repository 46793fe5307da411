// Bringing the main window forward and navigating its page.
#include "main/command_handlers.hpp"
#include "main/events.hpp"
#include "main/window_actions.hpp"
#include "runtime/decode.hpp"

namespace zuvo::app {

namespace decode = runtime::decode;

// Page commands that bring the main window forward, the second also sending the page a path
// through the navigate event. Without a main window both succeed with an empty answer.
Result<Json> cmd_show_main_window(App& app, const CommandArgs&) {
  auto main = app.window(kMainWindow);
  if (!main) return Json();
  if (auto st = show_and_focus(*main); !st) return fail(st.error());
  return Json();
}

Result<Json> cmd_navigate_main_window(App& app, const CommandArgs& args) {
  auto path = args.get("path", decode::string);
  if (!path) return fail(path.error());
  auto main = app.window(kMainWindow);
  if (!main) return Json();
  // Comes before the event, so a window that cannot be shown or focused is not told to navigate.
  if (auto st = show_and_focus(*main); !st) return fail(st.error());
  if (auto st = app.emit(events::kNavigate, *path); !st) return fail(st.error());
  return Json();
}

}  // namespace zuvo::app
