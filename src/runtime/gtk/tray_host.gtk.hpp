#pragma once
// Whether anything on this desktop shows tray icons now. Asked when it matters (the main window's
// close), so a tray host that came or went since start-up is seen as it is.
namespace zuvo::runtime::gtk {

// An XEmbed tray manager owns its selection on an X11 display; any other display has none.
bool xembed_tray_host_present();

// Every tray path the backend can draw on: true when at least one has a host.
bool tray_host_present();

}  // namespace zuvo::runtime::gtk
