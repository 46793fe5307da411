#include <cstdio>
#include <cstdlib>

#include "main/startup.hpp"
#include "main/platform_backend.hpp"

int main() {
  // The application's own launch arguments are deliberately not read: a launch at login behaves
  // like any other launch.
  auto backend = zuvo::app::make_platform_backend();
  int status = zuvo::app::run(*backend);
  std::fflush(stdout);
  std::fflush(stderr);
  // Pool tasks may still block on child processes or the network; they end with the process.
  std::_Exit(status);
}
