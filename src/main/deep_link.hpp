#pragma once
// What the application prints and emits when the system opens it with links. Pure: no window, no
// output, no event, so `zuvoctl deep-link URL...` can show exactly what the application would do.
//
//   std::vector<std::string> urls{"zuvo://auth/callback?code=1"};
//   auto out = zuvo::app::render_deep_link(urls);
//   // out->line          == "Deep link received: zuvo://auth/callback"  (no line feed)
//   // out->event.name    == "auth-callback"
//   // out->event.payload == {"code": "1"}
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"

namespace zuvo::app {

// The callback link that ends a sign-in; compared byte for byte, case included.
inline constexpr std::string_view kAuthCallbackPrefix = "zuvo://auth/callback";
// Followed by the link up to, not including, its query or fragment: a query may carry secrets.
inline constexpr std::string_view kDeepLinkReceived = "Deep link received: ";

struct DeepLinkEvent {
  std::string name;  // "auth-callback" or "deep-link"
  Json payload;      // the callback's query pairs as an object (names sorted), or the link's text
};

struct DeepLinkOutcome {
  std::string line;  // the standard-output line, without its line feed
  DeepLinkEvent event;
};

// `urls` as the system hands them over. Each is parsed and normalised as a WHATWG URL; when one
// does not parse, or there are none, the whole notification is ignored (nothing answered). Only
// the first link is acted on.
std::optional<DeepLinkOutcome> render_deep_link(std::span<const std::string> urls);
// The deep-link plug-in's notification payload: a JSON array of URL strings; anything else is
// ignored.
std::optional<DeepLinkOutcome> render_deep_link_notification(const Json& notification);

}  // namespace zuvo::app
