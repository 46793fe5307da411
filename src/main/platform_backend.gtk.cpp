#include "main/platform_backend.hpp"

namespace zuvo::runtime {
std::unique_ptr<Backend> make_platform_backend();  // defined by the GTK backend library
}  // namespace zuvo::runtime

namespace zuvo::app {
std::unique_ptr<runtime::Backend> make_platform_backend() { return runtime::make_platform_backend(); }
}  // namespace zuvo::app
