// Opened links: one line on standard output, one event for the pages. Nothing is shown or focused;
// bringing the application forward is the system's and the page's business.
#include <cstdio>

#include "main/deep_link.hpp"
#include "main/handlers.hpp"

namespace zuvo::app {

void handle_deep_link(App& app, const Json& urls) {
  auto out = render_deep_link_notification(urls);
  if (!out) return;
  std::string line = out->line + '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  (void)app.emit(out->event.name, std::move(out->event.payload));
}

}  // namespace zuvo::app
