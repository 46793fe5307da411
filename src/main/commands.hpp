#pragma once
// The command surface: the thirteen commands pages may call, and the dispatcher that runs them.
#include <functional>
#include <span>
#include <string_view>

#include "runtime/app.hpp"
#include "runtime/invoke.hpp"

namespace zuvo::app {

using runtime::App;

enum class Run { Sync, Async };

// Decodes its own arguments (so decoding errors carry the command's name) and runs the command.
using CommandFn = Result<Json> (*)(App& app, const Json& args);

struct Command {
  std::string_view name;
  Run run;
  CommandFn fn;
};

std::span<const Command> command_table();
const Command* find_command(std::string_view name);

// Answers whether the name is one of the commands. Every known call is answered exactly once:
// synchronous commands before this returns, asynchronous ones from the task pool.
bool dispatch(App& app, runtime::Invoke& call);

}  // namespace zuvo::app
