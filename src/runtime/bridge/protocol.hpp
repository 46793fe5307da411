#pragma once
// The text that travels between the bridge script and the native side. A call arrives as three
// parts joined by line feeds: the origin the bridge saw, the arguments as JSON text (which has no
// line feed), then the command name, which may hold line feeds; a name that holds NUL (the bridge
// scripts' batch separator) or starts with a quote comes as a JSON string. An answer goes back as
// JSON {"ok": true, "value": ...} or {"ok": false, "error": "..."}. Answers are always a string, so
// a JSON null result is a real value and never an absent one.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"

namespace zuvo::runtime::bridge {

// JSON values are copied, compared and written by recursion, one stack frame a level, so the
// arguments' nesting is bounded where they come in; pages nest a handful of levels.
inline constexpr std::size_t kMaxArgumentDepth = 128;
inline constexpr std::string_view kArgumentsTooDeep = "call arguments are nested deeper than {} levels";

struct BridgeCall {
  std::string origin;
  std::string command;
  Json args;
};

Result<BridgeCall> parse_bridge_call(std::string_view message);
std::string format_answer(const Result<Json>& outcome);
// The script, run in the bridge's own world, that hands one event to the page's handlers.
std::string event_delivery_script(std::string_view event, const Json& payload);

}  // namespace zuvo::runtime::bridge
