#include "updater/check/curl_handle.hpp"

namespace zuvo::updater {

CurlEasy make_curl_easy() {
  // Never cleaned up: requests may run on pool threads until the process ends.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) return nullptr;
  return CurlEasy(curl_easy_init());
}

}  // namespace zuvo::updater
