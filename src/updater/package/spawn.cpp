/*
 * Starts one child process with this process's environment, blocks until it ends and folds the way
 * it ended into a single int.
 */
#include "updater/package/spawn.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace zuvo::updater {

Result<int> run_tool(const std::vector<std::string>& argv) {
  if (argv.empty()) return fail("no program to run");
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // posix_spawnp finds the end of the arguments by this null.
  args.push_back(nullptr);
  pid_t pid = 0;
  if (const int error = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ); error != 0)
    return fail(std::string(argv[0]) + ": " + std::strerror(error));
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return fail(std::strerror(errno));
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Follows the shell's convention for a death by signal: SIGKILL, number 9, gives 137.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace zuvo::updater
