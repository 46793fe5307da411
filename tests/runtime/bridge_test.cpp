// The page bridge as every backend shares it: who a call comes from, what the bridge sends and
// answers, how accelerators are read, when a crashed page is loaded again; then one webview's
// bridge on the headless backend, with an engine that only records what it is asked to do.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "runtime/menu/accelerator.hpp"
#include "runtime/bridge/call_origin.hpp"
#include "runtime/bridge/page_bridge.hpp"
#include "runtime/bridge/page_origin.hpp"
#include "runtime/bridge/protocol.hpp"
#include "runtime/bridge/reload_backoff.hpp"
#include "runtime/plugins/shell.hpp"
#include "support/app_fixture.hpp"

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

// Values nested this deep once overflowed the stack when a command copied them.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(BridgeProtocol, RefusesArgumentsNestedTooDeep) {
  const std::string refused = "call arguments are nested deeper than 128 levels";
  const struct {
    std::string args;
    bool accepted;
  } cases[] = {
      {nested(kMaxArgumentDepth), true},
      {R"({"a":")" + std::string(500, '[') + R"("})", true},  // brackets inside a string do not count
      {"[" + nested(kMaxArgumentDepth) + "]", false},
      {std::string(300'000, '{'), false},
  };
  for (const auto& c : cases) {
    const auto call = parse_bridge_call("o\n" + c.args + "\ncmd");
    EXPECT_EQ(call.has_value(), c.accepted) << c.args.substr(0, 20);
    if (!c.accepted && !call) {
      EXPECT_EQ(call.error(), refused);
    }
  }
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

namespace zuvo::testing {
namespace {

using runtime::bridge::Answer;
using runtime::bridge::PageBridge;

constexpr std::string_view kForeignPage = "http://127.0.0.1:3001/x";

struct RecordingEngine final : runtime::bridge::Engine {
  std::vector<std::string> scripts;
  std::vector<std::string> loads;
  int reloads = 0;
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;

  void evaluate_in_bridge_world(const std::string& script) override { scripts.push_back(script); }
  void load(const std::string& address) override { loads.push_back(address); }
  void reload() override { ++reloads; }
  void run_after(std::chrono::milliseconds delay, std::function<void()> task) override {
    timers.emplace_back(delay, std::move(task));
  }
};

// Where the answers a page gets end up.
struct Answers {
  std::vector<std::string> sent;
  bool in_place = true;
};

struct RecordingReply {
  std::shared_ptr<Answers> answers;
  bool may_send_now() const { return answers->in_place; }
  void send(const std::string& text) { answers->sent.push_back(text); }
};

class PageBridgeTest : public AppFixture {
 protected:
  PageBridge& bridge() {
    if (!bridge_) bridge_ = std::make_unique<PageBridge>(*runtime, "main", engine);
    return *bridge_;
  }
  // The service origin of this build, as the bridge reports it, and a page of it.
  const std::string& service() const { return runtime->context().config.service_origin; }
  std::string own_page() const { return service() + "/login"; }
  // Sends one call as the bridge script would, reporting `origin`; answers what the page got.
  std::vector<std::string> call(std::string_view origin, std::string_view args, std::string_view command) {
    bridge().on_message(std::string(origin) + "\n" + std::string(args) + "\n" + std::string(command),
                        RecordingReply{answers});
    backend.run_pending();
    runtime->tasks().wait_idle();
    backend.run_pending();
    return answers->sent;
  }

  RecordingEngine engine;
  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
  std::unique_ptr<PageBridge> bridge_;
};

TEST_F(PageBridgeTest, CallsFromTheCommittedServicePageAreTheAppsOwn) {
  bridge().on_committed(own_page());
  const auto sent = call(service(), "{}", "plugin:app|version");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].starts_with(R"({"ok":true,"value":")")) << sent[0];
}

TEST_F(PageBridgeTest, CallsAreForeignUnlessTheCommitAgrees) {
  const std::string refused = R"({"error":"Command plugin:event|listen not allowed by ACL","ok":false})";
  // Nothing committed yet.
  EXPECT_EQ(call(service(), R"({"event":"e","handler":1})", "plugin:event|listen").back(), refused);
  // A document being replaced still sends with its own origin.
  bridge().on_committed(kForeignPage);
  EXPECT_EQ(call(service(), R"({"event":"e","handler":1})", "plugin:event|listen").back(), refused);
}

TEST_F(PageBridgeTest, UnreadableMessagesAreAnsweredAsMalformed) {
  bridge().on_message("", RecordingReply{answers});
  bridge().on_message("no line feed", RecordingReply{answers});
  EXPECT_EQ(answers->sent, (std::vector<std::string>(2, R"({"error":"malformed bridge message","ok":false})")));
}

TEST_F(PageBridgeTest, DeeplyNestedArgumentsLeaveTheAppAnswering) {
  bridge().on_committed(own_page());
  const std::string deep = R"({"event":"e","payload":)" + std::string(200'000, '[') + std::string(200'000, ']') + "}";
  EXPECT_EQ(call(service(), deep, "plugin:event|emit").back(),
            R"({"error":"call arguments are nested deeper than 128 levels","ok":false})");
  EXPECT_TRUE(call(service(), "{}", "plugin:app|version").back().starts_with(R"({"ok":true)"));
}

TEST_F(PageBridgeTest, AnswersThatCannotGoNowWaitForTheUiLoop) {
  answers->in_place = false;
  bridge().on_committed(own_page());
  bridge().on_message(service() + "\n{}\nplugin:app|version", RecordingReply{answers});
  EXPECT_TRUE(answers->sent.empty());
  EXPECT_EQ(backend.run_pending(), 1);
  EXPECT_EQ(answers->sent.size(), 1u);
}

TEST(BridgeAnswer, ADroppedCallStillSettlesThePromise) {
  runtime::HeadlessBackend backend;
  auto answers = std::make_shared<Answers>();
  { Answer<RecordingReply> dropped(backend, RecordingReply{answers}); }
  const std::string dropped_answer = R"({"error":"the call was dropped without an answer","ok":false})";
  EXPECT_EQ(answers->sent, std::vector<std::string>{dropped_answer});

  // Off the UI thread, answers and drops alike go through the UI loop.
  answers->sent.clear();
  std::thread worker([&] {
    Answer<RecordingReply> answered(backend, RecordingReply{answers});
    answered.give(Json(1));
    answered.give(Json(2));  // only the first answer counts
    Answer<RecordingReply> dropped(backend, RecordingReply{answers});
  });
  worker.join();
  EXPECT_TRUE(answers->sent.empty());
  EXPECT_EQ(backend.run_pending(), 2);
  EXPECT_EQ(answers->sent, (std::vector<std::string>{R"({"ok":true,"value":1})", dropped_answer}));
}

TEST_F(PageBridgeTest, ACrashedPageStartsOverAndComesBackLaterEachTime) {
  bridge().on_committed(own_page());
  const auto listening = call(service(), R"({"event":"navigate","handler":1})", "plugin:event|listen");
  ASSERT_TRUE(listening.back().starts_with(R"({"ok":true)")) << listening.back();
  bridge().on_web_process_ended();
  EXPECT_EQ(engine.reloads, 1);  // the first end reloads at once
  // Its listeners are gone, and until the next commit its calls are foreign.
  ASSERT_TRUE(app().emit("navigate", "/x"));
  EXPECT_TRUE(backend.delivered.empty());
  EXPECT_TRUE(call(service(), "{}", "sign_out").back().find("not allowed") != std::string::npos);

  bridge().on_web_process_ended();
  EXPECT_EQ(engine.reloads, 1);
  ASSERT_EQ(engine.timers.size(), 1u);
  EXPECT_EQ(engine.timers[0].first, std::chrono::milliseconds(1000));
  engine.timers[0].second();
  EXPECT_EQ(engine.reloads, 2);
}

TEST_F(PageBridgeTest, EventsGoToTheBridgeWorldAsOneScript) {
  bridge().deliver_event("navigate", Json("/hub"));
  ASSERT_EQ(engine.scripts.size(), 1u);
  EXPECT_EQ(engine.scripts[0], R"js(__zuvoBridge.deliver("{\"event\":\"navigate\",\"payload\":\"/hub\"}");)js");
}

TEST_F(PageBridgeTest, WebAddressesLoadInTheViewAndOthersGoOutside) {
  for (std::string_view address :
       {"http://a.example/", "https://a.example/", "about:blank", "data:text/html,x", "blob:x"})
    EXPECT_TRUE(PageBridge::loads_in_view(address)) << address;
  for (std::string_view address : {"mailto:a@b", "zuvo://auth", "file:///etc/passwd", ""})
    EXPECT_FALSE(PageBridge::loads_in_view(address)) << address;
}

TEST_F(PageBridgeTest, PagesOpenAddressesOutsideOnlyOnAGestureAndForeignOnesOnlyWebPages) {
  bridge().on_committed(kForeignPage);
  bridge().open_outside("https://docs.example/a", false);
  bridge().open_outside("mailto:someone", true);
  bridge().open_outside("", true);
  EXPECT_TRUE(backend.opened_externally.empty());
  bridge().open_outside("https://docs.example/a", true);
  EXPECT_EQ(backend.opened_externally, std::vector<std::string>{"https://docs.example/a"});

  bridge().on_committed(own_page());
  bridge().open_outside("mailto:someone", true);
  EXPECT_EQ(backend.opened_externally.back(), "mailto:someone");
}

// A link of a few hundred thousand characters on a foreign page once took the app down on a click.
TEST_F(PageBridgeTest, AClickOnAnAddressOfAnyLengthLeavesTheAppAnswering) {
  bridge().on_committed(kForeignPage);
  bridge().open_outside("https://x" + std::string(300'000, 'a'), true);
  EXPECT_TRUE(backend.opened_externally.empty());
  const std::string longest = "https://x" + std::string(runtime::kMaxOpenAddressBytes - 9, 'a');
  bridge().open_outside(longest, true);
  EXPECT_EQ(backend.opened_externally, std::vector<std::string>{longest});
  EXPECT_EQ(call(kForeignPage, "{}", "plugin:app|version").back(),
            R"({"error":"Command plugin:app|version not allowed by ACL","ok":false})");
}

}  // namespace
}  // namespace zuvo::testing
