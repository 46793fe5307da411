#pragma once
// Owning types for libcurl handles, and the library's one-time process set-up.
#include <memory>

#include <curl/curl.h>

namespace zuvo::updater {

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlSlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// A new easy handle, with the library initialised first (once per process); null when either fails.
CurlEasy make_curl_easy();

}  // namespace zuvo::updater
