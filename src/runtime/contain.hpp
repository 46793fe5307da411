#pragma once
// Exceptions stop where a thread starts, where a C library calls back into us and where a page's
// call is run: one that got past there would end the whole application (std::terminate) and with
// it every window, the clipboard's offer and the session. Code in here answers through Result; what
// still throws is a library's lookup on data nobody planned for, or memory running out.
#include <string>
#include <string_view>
#include <utility>

#include "base/json.hpp"
#include "base/result.hpp"

namespace zuvo::runtime {

// The error text of a call whose command threw, and the log line of anything else that threw.
inline constexpr std::string_view kCallThrew = "{} failed unexpectedly: {}";
inline constexpr std::string_view kCallbackThrew = "zuvo: {} failed unexpectedly: {}";

// Only inside a catch block, about the exception being handled:
// one line on standard error saying that it reached `where`;
void log_current_exception(std::string_view where) noexcept;
// the error text of a call of `command` that it ended.
std::unexpected<std::string> call_threw(std::string_view command) noexcept;

// Runs `work`; an exception it lets out is logged as having reached `where`.
template <class F>
void contain(std::string_view where, F&& work) noexcept {
  try {
    std::forward<F>(work)();
  } catch (...) {
    log_current_exception(where);
  }
}

// For a callback that must hand a value back to C: `fallback` when `work` threw.
template <class R, class F>
R contain_or(std::string_view where, R fallback, F&& work) noexcept {
  try {
    return std::forward<F>(work)();
  } catch (...) {
    log_current_exception(where);
    return fallback;
  }
}

// A command's outcome, or the call's error text naming `command` when the command threw.
template <class F>
Result<Json> outcome_of(std::string_view command, F&& work) noexcept {
  try {
    return std::forward<F>(work)();
  } catch (...) {
    return call_threw(command);
  }
}

}  // namespace zuvo::runtime
