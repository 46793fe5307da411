#pragma once
// The page a window shows while the service is away: shipped with the app, self-contained (its
// content policy lets it load nothing, run nothing), with one "Try again" link to an address no
// engine loads; the backend sees the navigation, drops it and tries at once.
#include <chrono>
#include <string>
#include <string_view>

#include "runtime/offline/outage.hpp"

namespace zuvo::runtime::offline {

inline constexpr std::string_view kTryAgainAddress = "zuvo-offline:try-again";

std::string page_html(Outage outage);
// One line for standard error: which window, what happened, when the next try is. Never the
// address: addresses can carry tokens.
std::string status_line(std::string_view window, Outage outage, std::chrono::milliseconds wait);

}  // namespace zuvo::runtime::offline
