#pragma once
// What plug-ins tell the backend, as data: the backend reads this and never reaches into a
// plug-in. Filled while the application is built; read on the UI thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zuvo::runtime {

struct Integration {
  // The address schemes the application handles (the system hands it such links).
  std::vector<std::string> url_schemes;
  // Opens an address outside the application if the policy allows it (a link a page could not
  // follow itself, a window it asked for); none: nothing opens outside.
  std::function<Status(std::string_view address)> open_outside;
  // Where the addresses the system opened the application with go.
  std::function<void(std::vector<std::string>)> on_open_urls;
  // What the user starting the application again, with nothing to open, asks of the running one.
  std::function<void()> on_reopen;
};

}  // namespace zuvo::runtime
