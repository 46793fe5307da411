#pragma once
// The two scripts every webview gets in its top frame at document start, and the names that tie
// them to the native side. Engines that know script worlds put the bridge in its own world, so
// the page's scripts cannot reach the native handler.
namespace zuvo::runtime::bridge {

// The isolated world the bridge script and the native reply handler live in.
inline constexpr const char* kWorldName = "zuvo-bridge";
// The reply handler's name, under which the bridge script posts its messages.
inline constexpr const char* kHandlerName = "zuvo";

// The page-facing API (window.zuvoDesktop), for the page's own world. NUL-terminated.
const char* page_script();
// The bridge proper, for the isolated world. NUL-terminated.
const char* world_script();

}  // namespace zuvo::runtime::bridge
