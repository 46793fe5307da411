#pragma once
#include <httplib.h>

#include <string>

#include "options.hpp"
#include "report_store.hpp"

namespace zuvo::devservice {

// `server_name` tells reports apart by the origin they arrived on ("own" or "foreign").
void add_routes(httplib::Server& server, const Options& options, ReportStore& reports, const std::string& server_name);

}  // namespace zuvo::devservice
