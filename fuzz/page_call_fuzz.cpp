// libFuzzer target for everything a page can call: the application, started as the real one starts
// on the headless backend, with one page in the main window that has committed a document of the
// service origin. The input is a few bridge messages separated by NUL, each as the bridge script
// sends it ("origin\nargs\ncommand"), handed in order to the page bridge; each is answered before
// the next goes. So every command's argument decoding, the permission check and the commands'
// own work on the headless backend are reached, and calls can build on the resources (menus,
// images, tray icons) earlier calls of the same input made.
// Left out, answered by this target as refused: the update commands (network, replacing the
// executable) and the two SVG copies (the render step has its own target, svg_render_fuzz).
// Files the commands write (launch at login, the store) go to a temporary home.
// Properties:
// - no call crashes the application, throws out of it or hangs it (-timeout);
// - every message is answered exactly once, with ASCII text without NUL that reads as
//   {"ok": true, "value": ...} or {"ok": false, "error": "<a text>"};
// - once the page's document goes away, nothing it made is left in the resource table.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "check.hpp"
#include "main/startup.hpp"
#include "runtime/bridge/page_bridge.hpp"
#include "runtime/bridge/protocol.hpp"
#include "runtime/headless/headless_backend.hpp"
#include "runtime/runtime.hpp"

namespace {

using zuvo::Json;
using zuvo::fuzz::check;
using namespace zuvo::runtime;

// Enough for a menu to be made, filled, shown and taken apart in one input.
constexpr std::size_t kMaxMessages = 16;
constexpr std::array<std::string_view, 4> kLeftOut{
    "check_for_updates", "install_update", "copy_svg_logo_to_clipboard", "copy_svg_as_png_to_clipboard"};

struct NoEngine final : bridge::Engine {
  void evaluate_in_bridge_world(const std::string&) override {}
  void load(const std::string&) override {}
  void reload() override {}
  void run_after(std::chrono::milliseconds, std::function<void()>) override {}
};

struct Reply {
  std::shared_ptr<std::vector<std::string>> answers;
  bool may_send_now() const { return true; }
  void send(const std::string& text) { answers->push_back(text); }
};

void check_answer(const std::string& text) {
  check(zuvo::fuzz::is_ascii_without_nul(text), "an answer is ASCII without NUL");
  const Json answer = Json::parse(text, nullptr, false);
  check(answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean(), "an answer has ok");
  if (answer["ok"] == true)
    check(answer.contains("value"), "a resolved call has a value");
  else
    check(answer.contains("error") && answer["error"].is_string() && !answer["error"].get<std::string>().empty(),
          "a rejected call has a text");
}

bool left_out(std::string_view message) {
  const auto call = bridge::parse_bridge_call(message);
  if (!call) return false;
  for (const auto name : kLeftOut)
    if (call->command == name) return true;
  return false;
}

std::vector<std::string_view> messages(std::string_view input) {
  std::vector<std::string_view> out;
  while (out.size() < kMaxMessages) {
    const auto nul = input.find('\0');
    out.push_back(input.substr(0, nul));
    if (nul == std::string_view::npos) break;
    input.remove_prefix(nul + 1);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static std::string home = "/tmp/zuvo-page-call-fuzz-XXXXXX";
  if (!mkdtemp(home.data())) std::abort();
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMPDIR"})
    setenv(name, home.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Context context = [] {
    auto built = build_context(zuvo::app::embedded_context());
    if (!built) std::abort();
    return std::move(*built);
  }();
  HeadlessBackend backend;
  auto built = zuvo::app::make_builder().build(context, backend);
  check(built.has_value(), "the application builds");
  std::unique_ptr<Runtime> runtime = std::move(*built);
  check(backend.start(*runtime).has_value(), "the application starts");

  NoEngine engine;
  bridge::PageBridge page(*runtime, "main", engine);
  const std::string& service = runtime->context().config.service_origin;
  page.on_committed(service + "/");

  auto answers = std::make_shared<std::vector<std::string>>();
  std::size_t sent = 0;
  for (const auto message : messages({reinterpret_cast<const char*>(data), size})) {
    if (left_out(message)) continue;
    page.on_message(message, Reply{answers});
    ++sent;
    // Plays the UI thread's loop: pool tasks may wait for it, so it is never blocked on them.
    while (answers->size() < sent) {
      backend.run_pending();
      std::this_thread::yield();
    }
    backend.run_pending();
    check(answers->size() == sent, "each message is answered once");
  }
  for (const auto& answer : *answers) check_answer(answer);

  page.on_committed(service + "/");
  check(runtime->resources().count("main") == 0, "a page's resources go with its document");
  runtime.reset();
  backend.run_pending();
  check(answers->size() == sent, "nothing is answered twice");
  return 0;
}
