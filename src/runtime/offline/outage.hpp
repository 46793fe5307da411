#pragma once
// Which failed top-level loads are the service being away, rather than a page's own business:
// only a load of the service's own origin in a window's main frame, and only when the network
// failed or the service answered 5xx. Foreign pages and sub-resources keep the engine's handling.
#include <optional>
#include <string_view>

namespace zuvo::runtime::offline {

enum class Outage {
  Unreachable,  // no answer at all: refused, timed out, no route, name not found
  Unavailable,  // the service (or a gateway in front of it) answered 5xx
};

// How the engine says a load failed, reduced to what matters here.
enum class FailureKind {
  Network,     // the transfer itself failed
  Cancelled,   // another load took its place, or the user stopped it
  NotNetwork,  // a policy decision, a download, an unknown scheme: not an outage
};

// A main-frame load of `address` failed.
std::optional<Outage> outage_for_failure(std::string_view address, std::string_view service_origin,
                                         FailureKind kind);
// A main-frame load of `address` got an answer with this HTTP status.
std::optional<Outage> outage_for_status(std::string_view address, std::string_view service_origin, int status);

}  // namespace zuvo::runtime::offline
