// The page bridge's decisions that every backend shares: who a call comes from, what the bridge
// sends and answers, how accelerators are read, and when a crashed page is loaded again.
#include <gtest/gtest.h>

#include "runtime/bridge/accelerator.hpp"
#include "runtime/bridge/call_origin.hpp"
#include "runtime/bridge/page_origin.hpp"
#include "runtime/bridge/protocol.hpp"
#include "runtime/bridge/reload_backoff.hpp"

namespace zuvo::runtime::bridge {
namespace {

constexpr std::string_view kService = "http://127.0.0.1:3000";

TEST(CallOrigin, OwnOnlyWhenBridgeAndCommittedDocumentAgreeOnTheServiceOrigin) {
  struct Case {
    std::string_view reported;
    std::optional<std::string> committed;
    CallOrigin expected;
  } cases[] = {
      {kService, std::string(kService), CallOrigin::Own},
      {"http://127.0.0.1:3001", std::string("http://127.0.0.1:3001"), CallOrigin::Foreign},
      // A document being replaced still sends: its report and the new commit disagree.
      {kService, std::string("http://127.0.0.1:3001"), CallOrigin::Foreign},
      {"http://127.0.0.1:3001", std::string(kService), CallOrigin::Foreign},
      {kService, std::nullopt, CallOrigin::Foreign},
      {"null", std::nullopt, CallOrigin::Foreign},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decide_call_origin(c.reported, c.committed, kService), c.expected) << c.reported;
}

TEST(UriOrigin, MatchesWhatPagesSeeAsLocationOrigin) {
  EXPECT_EQ(origin_of("http://127.0.0.1:3000/login?x=1#y"), "http://127.0.0.1:3000");
  EXPECT_EQ(origin_of("HTTPS://App.Example:443/a"), "https://app.example");
  EXPECT_EQ(origin_of("http://app.example:80/"), "http://app.example");
  EXPECT_EQ(origin_of("http://[::1]:8080/"), "http://[::1]:8080");
  EXPECT_EQ(origin_of("about:blank"), std::nullopt);
  EXPECT_EQ(origin_of("data:text/html,hi"), std::nullopt);
  EXPECT_EQ(origin_of("not a uri"), std::nullopt);
  EXPECT_EQ(origin_of("http://0x7f.1:3000/x"), "http://127.0.0.1:3000");  // spelled as location.origin spells it
  EXPECT_EQ(scheme_of("MAILTO:a@b"), "mailto");
  EXPECT_EQ(scheme_of("/relative"), "");
}

TEST(BridgeProtocol, ParsesCalls) {
  auto call = parse_bridge_call("http://127.0.0.1:3000\n{\"path\":5}\nnavigate_main_window");
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->origin, "http://127.0.0.1:3000");
  EXPECT_EQ(call->command, "navigate_main_window");
  EXPECT_EQ(call->args, Json({{"path", 5}}));

  for (const char* message : {"null\n{}\nsign_out", "null\nnull\nsign_out"}) {
    auto no_args = parse_bridge_call(message);
    ASSERT_TRUE(no_args) << message;
    EXPECT_EQ(no_args->command, "sign_out");
    EXPECT_EQ(no_args->args, Json::object());
  }
  // The name is everything after the arguments, line feeds included; any JSON value passes as
  // arguments, for the command's own decoding to judge.
  auto odd = parse_bridge_call("o\n[1]\nplugin:x|a\nb");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->command, "plugin:x|a\nb");
  EXPECT_EQ(odd->args, Json::array({1}));
  // Names with NUL or a leading quote come JSON-encoded, and arrive whole.
  auto quoted = parse_bridge_call(R"(o
{}
"sign_out\u0000x")");
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->command, std::string("sign_out\0x", 10));
  EXPECT_EQ(parse_bridge_call("o\n{}\n\"\\\"q\"")->command, "\"q");
}

TEST(BridgeProtocol, RefusesMalformedCalls) {
  for (const char* message : {"no newline", "o\n{}", "o\n{not json\ncmd", "o\n\ncmd", "o\n{}\n\"open", "o\n{}\n\"\\udc00\""})
    EXPECT_EQ(parse_bridge_call(message).error(), "malformed bridge message") << message;
}

TEST(BridgeProtocol, AnswersAreAlwaysJsonTextWithNullAsAValue) {
  EXPECT_EQ(format_answer(Json()), R"({"ok":true,"value":null})");
  EXPECT_EQ(format_answer(Json("3.0.0")), R"({"ok":true,"value":"3.0.0"})");
  EXPECT_EQ(format_answer(fail("Command nope not found")), R"({"error":"Command nope not found","ok":false})");
  // Text that is not UTF-8 is replaced, never a reason to drop the answer; everything else beyond
  // ASCII, and NUL, is escaped, since the answer travels as a C string.
  EXPECT_EQ(format_answer(Json(std::string("a\xff"))), R"({"ok":true,"value":"a\ufffd"})");
  EXPECT_EQ(format_answer(Json(std::string("\xc3\xa9\0", 3))), R"({"ok":true,"value":"\u00e9\u0000"})");
}

TEST(BridgeProtocol, EventScriptCarriesTheEventAsOneStringLiteral) {
  EXPECT_EQ(event_delivery_script("navigate", Json("</script>\u2028")),
            R"js(__zuvoBridge.deliver("{\"event\":\"navigate\",\"payload\":\"</script>\\u2028\"}");)js");
}

TEST(Accelerator, ReadsTheMenuSyntax) {
  auto a = parse_accelerator("CmdOrCtrl+Shift+N");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->control && a->shift && !a->alt && !a->super);
  EXPECT_EQ(a->key, "n");
  auto comma = parse_accelerator("CmdOrCtrl+,");
  ASSERT_TRUE(comma);
  EXPECT_EQ(comma->key, ",");
  auto alt = parse_accelerator("CmdOrCtrl+Alt+S");
  ASSERT_TRUE(alt);
  EXPECT_TRUE(alt->control && alt->alt);
  EXPECT_EQ(parse_accelerator("CmdOrCtrl+1")->key, "1");
  EXPECT_EQ(parse_accelerator("Ctrl++")->key, "+");
  EXPECT_EQ(parse_accelerator("F5")->key, "F5");
  EXPECT_EQ(parse_accelerator("Shift+PageDown")->key, "Page_Down");
}

TEST(Accelerator, RefusesWhatItCannotRead) {
  EXPECT_EQ(parse_accelerator("Hyper+N").error(), "unknown modifier `Hyper` in accelerator `Hyper+N`");
  const std::string_view unknown_keys[] = {
      "CmdOrCtrl+Banana", "F0", "F25", "CmdOrCtrl+F99999999999", "F-1", "F1x",
  };
  for (std::string_view text : unknown_keys) {
    auto parsed = parse_accelerator(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_TRUE(parsed.error().starts_with("unknown key `")) << parsed.error();
  }
  EXPECT_EQ(parse_accelerator("CmdOrCtrl+Banana").error(), "unknown key `Banana` in accelerator `CmdOrCtrl+Banana`");
  EXPECT_EQ(parse_accelerator("CmdOrCtrl+F99999999999").error(),
            "unknown key `F99999999999` in accelerator `CmdOrCtrl+F99999999999`");
  EXPECT_FALSE(parse_accelerator(""));
}

TEST(ReloadBackoff, WaitsLongerWhileTheProcessKeepsEnding) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  ReloadBackoff backoff;
  const auto t0 = ReloadBackoff::Clock::time_point{} + seconds(1000);
  // Seconds after t0 at which the process ends, and the wait before the reload that follows.
  const std::pair<int, int> ends[] = {
      {0, 0},        // the first end reloads at once
      {5, 1000},     {6, 2000}, {8, 4000}, {12, 8000}, {20, 16000}, {36, 30000}, {70, 30000},  // capped
      {131, 0},      // a quiet minute starts over
      {132, 1000},
  };
  for (const auto& [at, wait] : ends)
    EXPECT_EQ(backoff.next_wait(t0 + seconds(at)), milliseconds(wait)) << "end at +" << at << " s";
}

}  // namespace
}  // namespace zuvo::runtime::bridge
