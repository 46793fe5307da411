#include "main/menu_update_check.hpp"

#include <atomic>

#include "runtime/async_app.hpp"

namespace zuvo::app {
namespace {

std::atomic<std::uint64_t> g_runs{0};

// The update flow plugs in here; until it does, a menu-started check does nothing the user sees.
void run_menu_update_check(const runtime::AsyncApp&) { ++g_runs; }

}  // namespace

void start_menu_update_check(App& app) { app.spawn(run_menu_update_check); }

std::uint64_t menu_update_checks_run() { return g_runs.load(); }

}  // namespace zuvo::app
