#include "main/menu_update_check.hpp"

#include <atomic>

namespace zuvo::app {
namespace {

std::atomic<std::uint64_t> g_runs{0};

// The update flow plugs in here; until it does, a menu-started check does nothing the user sees.
void run_menu_update_check(App&) { ++g_runs; }

}  // namespace

void start_menu_update_check(App& app) {
  app.spawn([&app] { run_menu_update_check(app); });
}

std::uint64_t menu_update_checks_run() { return g_runs.load(); }

}  // namespace zuvo::app
