#pragma once
// Owning types for libcurl handles, and the library's one-time process set-up.
#include <curl/curl.h>

#include "base/owner.hpp"

namespace zuvo::updater {

using CurlEasy = COwner<CURL, curl_easy_cleanup>;
using CurlSlist = COwner<curl_slist, curl_slist_free_all>;

// A new easy handle, with the library initialised first (once per process); null when either fails.
CurlEasy make_curl_easy();

}  // namespace zuvo::updater
