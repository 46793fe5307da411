#pragma once
// Makes this executable the user's handler of the application's URL schemes: a desktop entry in
// $XDG_DATA_HOME/applications and the default-handler association for each scheme. Idempotent;
// nothing is written when everything is in place already.
#include <string>
#include <vector>

#include "runtime/result.hpp"

namespace zuvo::runtime::gtk {

// The desktop entry's text; `executable` is quoted as desktop entries require.
std::string scheme_handler_entry(const std::string& name, const std::string& executable,
                                 const std::vector<std::string>& schemes);
Status register_url_schemes(const std::string& app_id, const std::string& name, const std::vector<std::string>& schemes);

}  // namespace zuvo::runtime::gtk
