#pragma once
// An endpoint template made into the URL of one check: normalised, then its placeholders
// ({{current_version}}, {{target}}, {{arch}}, {{bundle_type}}) filled in, percent-encoded forms first.
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::updater {

struct EndpointValues {
  std::string_view current_version;  // semantic-version text; "+" is written as "%2B"
  std::string_view target;
  std::string_view arch;
  std::string_view bundle_kind;
};

// The URL text to request, or the URL parser's description of why the template or the result is
// not a URL.
Result<std::string> render_endpoint(std::string_view url_template, const EndpointValues& values);

}  // namespace zuvo::updater
