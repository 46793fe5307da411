#pragma once
#include <httplib.h>

namespace zuvo::devservice {

// A switch for the desktop end-to-end tests: `POST /e2e-outage?status=N[&retry-after=V]` makes every
// page of this origin answer status N (500–599, default 503) with an empty body, and the given
// Retry-After if any, until `POST /e2e-outage-end`. Reports and the switch itself keep answering.
void add_outage_switch(httplib::Server& server);

}  // namespace zuvo::devservice
