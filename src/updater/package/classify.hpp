#pragma once
// The stage and stable code a page can branch on, derived from an updater failure's text alone.
#include <string_view>

namespace zuvo::updater {

struct Classification {
  std::string_view stage;  // "download" or "install"
  std::string_view code;   // "PERMISSION_DENIED", "SIGNATURE_INVALID", "DOWNLOAD_FAILED", ...
};

Classification classify_updater_error(std::string_view text);

}  // namespace zuvo::updater
