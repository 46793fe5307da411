#pragma once
// The command surface: the thirteen commands pages may call, and the dispatcher that runs them.
#include <span>
#include <string_view>
#include <variant>

#include "runtime/app.hpp"
#include "runtime/async_app.hpp"
#include "runtime/decode.hpp"
#include "runtime/invoke.hpp"

namespace zuvo::app {

using runtime::App;
using runtime::AsyncApp;

// A command's arguments together with the command's name, which the decoding texts quote.
struct CommandArgs {
  std::string_view command;
  const Json& json;

  // The member `key`, decoded by `decode`; a failure is the framework's text naming key and command.
  template <class F>
  auto get(std::string_view key, F decode) const {
    return runtime::decode::argument(json, command, key, decode);
  }
};

// Synchronous commands run on the UI thread; asynchronous ones on the task pool, where only what
// AsyncApp offers may be used.
using SyncCommand = Result<Json> (*)(App& app, const CommandArgs& args);
using AsyncCommand = Result<Json> (*)(const AsyncApp& app, const CommandArgs& args);

enum class Run { Sync, Async };

struct Command {
  std::string_view name;
  std::variant<SyncCommand, AsyncCommand> fn;

  Run run() const { return std::holds_alternative<SyncCommand>(fn) ? Run::Sync : Run::Async; }
};

std::span<const Command> command_table();
const Command* find_command(std::string_view name);

// Answers whether the name is one of the commands. Every known call is answered exactly once:
// synchronous commands before this returns, asynchronous ones from the task pool.
bool dispatch(App& app, runtime::Invoke& call);

}  // namespace zuvo::app
