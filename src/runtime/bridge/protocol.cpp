#include "runtime/bridge/protocol.hpp"

#include "base/text.hpp"

namespace zuvo::runtime::bridge {
namespace {
// Pages may send text that is not valid UTF-8 inside strings we echo; replace rather than fail.
std::string dump(const Json& value) { return value.dump(-1, ' ', true, Json::error_handler_t::replace); }

// The parser itself takes any depth without recursing, but what is done with the value later does
// not: arguments nested 100,000 levels (200 KB of brackets) overflowed an 8 MiB stack when copied.
// Exact for valid JSON; for anything else the parser fails anyway.
bool nests_deeper_than(std::string_view json, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}
}  // namespace

Result<BridgeCall> parse_bridge_call(std::string_view message) {
  const auto first = message.find('\n');
  const auto second = first == std::string_view::npos ? first : message.find('\n', first + 1);
  if (second == std::string_view::npos) return fail("malformed bridge message");
  BridgeCall call;
  call.origin = std::string(message.substr(0, first));
  const std::string_view name = message.substr(second + 1);
  if (name.starts_with('"')) {  // a name the page could not send as it is
    Json decoded = Json::parse(name, nullptr, false);
    if (!decoded.is_string()) return fail("malformed bridge message");
    call.command = decoded.get<std::string>();
  } else {
    call.command = std::string(name);
  }
  const std::string_view args = message.substr(first + 1, second - first - 1);
  if (args == "{}") {  // most calls: no parser needed
    call.args = Json::object();
    return call;
  }
  if (nests_deeper_than(args, kMaxArgumentDepth))
    return fail(fill(kArgumentsTooDeep, {std::to_string(kMaxArgumentDepth)}));
  call.args = Json::parse(args, nullptr, false);
  if (call.args.is_discarded()) return fail("malformed bridge message");
  if (call.args.is_null()) call.args = Json::object();
  return call;
}

std::string format_answer(const Result<Json>& outcome) {
  // Written around the dumped value rather than built as an object and dumped again: this runs for
  // every call, and the object would copy the whole result first. Keys stay in the order a JSON
  // object would print them.
  if (outcome) return "{\"ok\":true,\"value\":" + dump(*outcome) + '}';
  return "{\"error\":" + dump(Json(outcome.error())) + ",\"ok\":false}";
}

std::string event_delivery_script(std::string_view event, const Json& payload) {
  // The event travels as one JSON string literal: the page parses it, nothing here is evaluated
  // beyond the fixed call.
  Json message = Json::object();
  message["event"] = std::string(event);
  message["payload"] = payload;
  return "__zuvoBridge.deliver(" + dump(Json(dump(message))) + ");";
}

}  // namespace zuvo::runtime::bridge
