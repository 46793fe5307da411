#include "main/platform_backend.hpp"
#include "runtime/gtk/gtk_backend.hpp"

namespace zuvo::app {
std::unique_ptr<runtime::Backend> make_platform_backend() { return runtime::gtk::make_gtk_backend(); }
}  // namespace zuvo::app
