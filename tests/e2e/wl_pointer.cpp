// Clicks for the Wayland cases. Headless sway has no input devices, so its seat offers clients no
// pointer; this makes a virtual one (wlr-virtual-pointer), clicks the left button at each point in
// turn, and removes it. All clicks share one device: between two devices the seat has no pointer and
// clients drop theirs, so a click made by a device that has just appeared would reach nobody.
//   usage: zuvo-e2e-wl-pointer WIDTH HEIGHT X Y [X Y]...   (output pixels)
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  auto* g = static_cast<Globals*>(data);
  if (!g->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
    g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void on_global_remove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry{on_global, on_global_remove};

std::uint32_t now_ms() {
  using namespace std::chrono;
  return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool number(const char* text, std::uint32_t& out) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 10);
  if (!end || *end || v > 100000) return false;
  out = std::uint32_t(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::uint32_t> args;
  bool numbers = true;
  for (int i = 1; i < argc && numbers; ++i) {
    std::uint32_t v = 0;
    numbers = number(argv[i], v);
    args.push_back(v);
  }
  if (!numbers || args.size() < 4 || args.size() % 2 != 0) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT X Y [X Y]...\n", argv[0]);
    return 2;
  }
  std::unique_ptr<wl_display, void (*)(wl_display*)> display(wl_display_connect(nullptr), wl_display_disconnect);
  if (!display) {
    std::fprintf(stderr, "%s: cannot connect to the Wayland display\n", argv[0]);
    return 1;
  }
  Globals g;
  std::unique_ptr<wl_registry, void (*)(wl_registry*)> registry(wl_display_get_registry(display.get()), wl_registry_destroy);
  wl_registry_add_listener(registry.get(), &kRegistry, &g);
  wl_display_roundtrip(display.get());
  if (!g.seat || !g.manager) {
    std::fprintf(stderr, "%s: the compositor offers no virtual pointer\n", argv[0]);
    return 1;
  }
  std::unique_ptr<zwlr_virtual_pointer_v1, void (*)(zwlr_virtual_pointer_v1*)> pointer(
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, g.seat), zwlr_virtual_pointer_v1_destroy);
  wl_display_roundtrip(display.get());
  pause(500);  // clients take their wl_pointer once the seat says it has one
  const std::uint32_t width = args[0], height = args[1];
  for (std::size_t i = 2; i < args.size(); i += 2) {
    zwlr_virtual_pointer_v1_motion_absolute(pointer.get(), now_ms(), args[i], args[i + 1], width, height);
    zwlr_virtual_pointer_v1_frame(pointer.get());
    wl_display_roundtrip(display.get());
    pause(200);
    for (std::uint32_t state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
      zwlr_virtual_pointer_v1_button(pointer.get(), now_ms(), BTN_LEFT, state);
      zwlr_virtual_pointer_v1_frame(pointer.get());
      wl_display_roundtrip(display.get());
      pause(100);
    }
    pause(600);  // a menu opened by this click is on screen before the next one
  }
  pointer.reset();
  zwlr_virtual_pointer_manager_v1_destroy(g.manager);
  wl_seat_destroy(g.seat);
  wl_display_roundtrip(display.get());
  return 0;
}
