// libFuzzer target for the page bridge's text protocol. The input is one message as the bridge
// script hands it to the native side: "origin\nargs\ncommand".
// Properties:
// - parse_bridge_call never crashes, throws or hangs; a parsed call's origin holds no line feed;
// - a parsed call, written back in the protocol's form, parses to the same call;
// - every answer format_answer writes (the arguments as a value, the command as an error) is
//   ASCII without NUL, as the engines need, and reads back as the same value or text;
// - event_delivery_script is the fixed call around one JSON string literal that reads back as
//   {event, payload};
// - the reported origin makes a call the application's own only when it equals the committed
//   document's origin and the service origin; origin_of and scheme_of accept any text.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.hpp"
#include "runtime/bridge/call_origin.hpp"
#include "runtime/bridge/page_origin.hpp"
#include "runtime/bridge/protocol.hpp"

namespace {

using zuvo::Json;
using zuvo::fuzz::check;
using namespace zuvo::runtime::bridge;

constexpr std::string_view kService = "http://127.0.0.1:3000";

bool is_utf8(const std::string& text) {
  try {
    (void)Json(text).dump();
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}

std::string dump(const Json& value) { return value.dump(-1, ' ', true, Json::error_handler_t::replace); }

void check_round_trip(const BridgeCall& call) {
  const bool quoted = call.command.find('\0') != std::string::npos || call.command.starts_with('"');
  if (quoted && !is_utf8(call.command)) return;  // the bridge script never sends such a name
  const std::string name = quoted ? Json(call.command).dump() : call.command;
  const auto again = parse_bridge_call(call.origin + '\n' + call.args.dump() + '\n' + name);
  check(again.has_value(), "a written call parses");
  check(again->origin == call.origin && again->command == call.command, "a written call keeps origin and name");
  check(dump(again->args) == dump(call.args), "a written call keeps its arguments");
}

Json read_answer(const std::string& text) {
  check(zuvo::fuzz::is_ascii_without_nul(text), "an answer is ASCII without NUL");
  Json answer = Json::parse(text, nullptr, false);
  check(answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean(), "an answer has ok");
  return answer;
}

void check_answers(const BridgeCall& call) {
  const Json value = read_answer(format_answer(call.args));
  check(value["ok"] == true && value.contains("value") && dump(value["value"]) == dump(call.args),
        "a value answer carries the value");
  const Json error = read_answer(format_answer(zuvo::fail(call.command)));
  check(error["ok"] == false && error.contains("error") && error["error"].is_string(), "an error answer has a text");
  if (is_utf8(call.command)) check(error["error"] == call.command, "an error answer carries the text");
}

void check_event(const BridgeCall& call) {
  const std::string script = event_delivery_script(call.command, call.args);
  constexpr std::string_view kPrefix = "__zuvoBridge.deliver(";
  constexpr std::string_view kSuffix = ");";
  check(script.starts_with(kPrefix) && script.ends_with(kSuffix), "an event script is the fixed call");
  const auto literal = std::string_view(script).substr(kPrefix.size(), script.size() - kPrefix.size() - kSuffix.size());
  const Json text = Json::parse(literal, nullptr, false);
  check(text.is_string(), "an event script passes one string literal");
  const Json message = Json::parse(text.get<std::string>(), nullptr, false);
  check(message.is_object() && message.size() == 2 && message.contains("payload"), "an event message reads back");
  check(dump(message["payload"]) == dump(call.args), "an event message keeps its payload");
  if (is_utf8(call.command)) check(message["event"] == call.command, "an event message keeps its name");
}

void check_origin(std::string_view reported) {
  const auto committed = origin_of(reported);
  (void)scheme_of(reported);
  const auto decided = decide_call_origin(reported, committed, kService);
  const bool own = committed && reported == *committed && *committed == kService;
  check((decided == zuvo::runtime::CallOrigin::Own) == own, "own only when reported, committed and service agree");
  check(decide_call_origin(reported, std::nullopt, kService) == zuvo::runtime::CallOrigin::Foreign,
        "foreign without a committed document");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view message(reinterpret_cast<const char*>(data), size);
  const auto call = parse_bridge_call(message);
  check_origin(message.substr(0, message.find('\n')));
  if (!call) return 0;
  check(call->origin.find('\n') == std::string::npos, "the origin is one line");
  check(!call->args.is_discarded() && !call->args.is_null(), "arguments are a value");
  check_round_trip(*call);
  check_answers(*call);
  check_event(*call);
  return 0;
}
