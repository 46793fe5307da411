#pragma once
// RFC 3339 date-time validation for a release's publication date: full-date "T" full-time with a
// "Z" or numeric offset. The text is kept as given; only its form and field ranges are checked.
// Written here: GCC 12 has no std::chrono::parse, strptime neither knows offsets nor checks ranges,
// and no Debian library answers with the short reasons the manifest's failure text quotes.
#include <string_view>

#include "base/result.hpp"

namespace zuvo::updater {

// The failure is the reason alone, e.g. "input is out of range" or "premature end of input".
Status check_rfc3339_date_time(std::string_view text);

}  // namespace zuvo::updater
