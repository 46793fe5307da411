#include "runtime/core.hpp"

namespace zuvo::runtime {

Core::Core(Context context_in, Backend& backend_in, App& app_in, unsigned workers)
    : context(std::move(context_in)),
      backend(backend_in),
      app(app_in),
      ui(backend_in),
      calls(context.acl, app_in),
      events(backend_in, ui),
      menu_bars(backend_in),
      trays(backend_in),
      menu_activations(app_in, backend_in, menu_bars, trays),
      tasks(workers) {}

Core::~Core() {
  // Posted work can no longer run and waiting tasks are released; then the tasks finish while
  // everything they may use is still here.
  ui.close();
  tasks.shutdown();
  // Page-made tray icons and menus go now, while what their release touches is still here; with
  // the runtime going they no longer call the backend.
  resources.drop_all();
}

}  // namespace zuvo::runtime
