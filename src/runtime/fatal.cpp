/*
 * Reports a message and ends the process.
 */
#include "runtime/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zuvo::runtime {

void fatal(std::string_view message) {
  std::string line(message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // Skips destructors and atexit handlers, so stderr is flushed first.
  std::_Exit(101);
}

}  // namespace zuvo::runtime
