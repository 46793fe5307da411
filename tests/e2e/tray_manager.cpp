// Prints the window that owns the screen's system tray selection (_NET_SYSTEM_TRAY_S<n>), the
// window tray hosts publish their colours on; fails when no tray host runs. No command-line X tool
// asks for a selection's owner.
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "tray_manager: cannot open the display\n");
    return 2;
  }
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
  const Window owner = XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False));
  XCloseDisplay(display);
  if (owner == None) return 1;
  std::printf("0x%lx\n", owner);
  return 0;
}
