/*
 * Supplies the headless backend as the platform's own and warns on stderr that no windows appear.
 */
#include <cstdio>

#include "runtime/headless/headless_backend.hpp"

namespace zuvo::runtime {

std::unique_ptr<Backend> make_platform_backend() {
  std::fputs("zuvo: this build has no desktop backend; running headless (no windows are shown)\n", stderr);
  return std::make_unique<HeadlessBackend>();
}

}  // namespace zuvo::runtime
