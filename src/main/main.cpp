#include "main/startup.hpp"
#include "runtime/backend.hpp"

int main() {
  // The application's own launch arguments are deliberately not read: a launch at login behaves
  // like any other launch.
  auto backend = zuvo::runtime::make_platform_backend();
  zuvo::app::run(*backend);
}
