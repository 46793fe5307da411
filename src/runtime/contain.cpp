#include "runtime/contain.hpp"

#include <cstdio>
#include <exception>

#include "base/text.hpp"

namespace zuvo::runtime {
namespace {

// Lives as long as the exception being handled; nothing is allocated to read it.
const char* current_what() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

}  // namespace

void log_current_exception(std::string_view where) noexcept {
  const char* what = current_what();
  try {
    const std::string line = fill(kCallbackThrew, {where, what}) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  } catch (...) {  // no memory for the line: say the least
    std::fputs("zuvo: an exception was stopped\n", stderr);
  }
  std::fflush(stderr);
}

std::unexpected<std::string> call_threw(std::string_view command) noexcept {
  const char* what = current_what();
  try {
    return fail(fill(kCallThrew, {command, what}));
  } catch (...) {
    return fail("out of memory");  // short enough to need no allocation
  }
}

}  // namespace zuvo::runtime
