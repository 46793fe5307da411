#pragma once
// The rooms of the core, together: what App, Window, Tray, AsyncApp and the plug-in host stand on.
// Runtime owns one and is where the backend reports; nothing here knows the backend beyond its
// drawing interface. Made, used and destroyed on the UI thread.
#include "runtime/backend.hpp"
#include "runtime/call_router.hpp"
#include "runtime/context.hpp"
#include "runtime/event_router.hpp"
#include "runtime/integration.hpp"
#include "runtime/menu_activations.hpp"
#include "runtime/menu_bars.hpp"
#include "runtime/resources.hpp"
#include "runtime/task_pool.hpp"
#include "runtime/tray_registry.hpp"
#include "runtime/ui_thread.hpp"
#include "runtime/window_events.hpp"

namespace zuvo::runtime {

class App;

struct Core {
  // `app` is the handle every command and handler is given; it may not be built yet.
  Core(Context context, Backend& backend, App& app, unsigned workers);
  // Tasks still running are finished first (nothing they use is gone while they run); work they
  // wait for on the UI thread is answered kClosing, and work posted to the UI thread is dropped.
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  Context context;
  Backend& backend;
  App& app;
  UiThread ui;
  CallRouter calls;
  EventRouter events;
  WindowEvents window_events;
  MenuBars menu_bars;
  TrayRegistry trays;
  MenuActivations menu_activations;
  ResourceTable resources;
  Integration integration;
  // Last, so that it is destroyed (its workers joined) before anything a task may use.
  TaskPool tasks;
};

}  // namespace zuvo::runtime
