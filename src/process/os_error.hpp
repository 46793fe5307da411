#pragma once
#include <string>
#include <system_error>

namespace zuvo::process {

// The system's own wording for an errno value, as messages quote it.
inline std::string os_error_text(int error) { return std::system_category().message(error); }

}  // namespace zuvo::process
