#pragma once
// What a backend's webview does for the page bridge: the few operations that need the web engine.
// Everything the bridge decides is written once, in PageBridge, on top of them. A backend also
// hands every message over with its own way back to the page (see EngineReply in answer.hpp).
#include <chrono>
#include <functional>
#include <string>

namespace zuvo::runtime::bridge {

// One webview's engine. Everything here runs on the UI thread.
class Engine {
 public:
  virtual ~Engine() = default;

  // Runs `script` in the bridge's isolated world (kWorldName) of the top frame, waiting for nothing.
  virtual void evaluate_in_bridge_world(const std::string& script) = 0;
  virtual void load(const std::string& address) = 0;
  // Loads the current page again.
  virtual void reload() = 0;
  // Runs `task` once after `delay`; a task still waiting when the engine goes never runs.
  virtual void run_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

}  // namespace zuvo::runtime::bridge
