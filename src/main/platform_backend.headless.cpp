/*
 * Supplies the headless backend and announces it on standard error, keeping the notice out of
 * standard output.
 */
#include <cstdio>

#include "main/platform_backend.hpp"
#include "runtime/headless/headless_backend.hpp"

namespace zuvo::app {
std::unique_ptr<runtime::Backend> make_platform_backend() {
  std::fputs("zuvo: this build has no desktop backend; running headless (no windows are shown)\n", stderr);
  return std::make_unique<runtime::HeadlessBackend>();
}
}  // namespace zuvo::app
