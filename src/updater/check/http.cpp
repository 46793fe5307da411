/*
 * Runs one HTTPS GET on a fresh libcurl handle and streams the answer to the caller's handlers.
 * http_get keeps a Transfer on its stack and gives its address to three callbacks: on_header
 * collects headers and spots the final response, on_body delivers the head and then the pieces,
 * and on_progress ends a stalled transfer. Once curl_easy_perform has returned, the flags left in
 * Transfer and the result code together decide between a head, a rethrown exception and a kind of
 * failure.
 */
#include "updater/check/http.hpp"

#include <exception>
#include <fstream>
#include <iterator>

#include "updater/check/curl_handle.hpp"

namespace zuvo::updater {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kBuilderError = "builder error";
constexpr std::string_view kForUrl = " for url (";

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

// Header lines arrive with their line ending, which is removed here along with blanks. A line of
// nothing else yields an empty view, and on_header takes that as the end of a header block.
std::string_view trim(std::string_view s) {
  constexpr std::string_view kBlank = " \t\r\n";
  const auto first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

// What one transfer's callbacks share. Exceptions from the handlers are carried across libcurl
// and rethrown to the caller once the transfer has stopped.
struct Transfer {
  // Keeps the handle and the handlers without owning them, so both have to outlive the transfer.
  Transfer(CURL* c, const HttpHandlers& h, std::chrono::milliseconds stall) : curl(c), handlers(h), stall_timeout(stall) {}

  CURL* curl;
  const HttpHandlers& handlers;
  std::chrono::milliseconds stall_timeout;
  Clock::time_point last_activity = Clock::now();
  HttpHead head;
  bool final_headers_complete = false;  // the response that will not be redirected has all its headers
  bool head_delivered = false;
  bool body_wanted = true;
  // Set when on_body stopped because the body was not wanted; http_get then reads the resulting
  // write error as success.
  bool body_skipped = false;
  bool body_refused = false;  // on_data said no more
  std::exception_ptr handler_error;

  // Runs on_head at most once: on_body calls this before the first piece, and http_get calls it
  // again for answers without a body. The flag is set before the handler runs, so a handler that
  // throws is not called a second time.
  void deliver_head() {
    if (head_delivered) return;
    head_delivered = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &head.status);
    if (!handlers.on_head) return;
    try {
      body_wanted = handlers.on_head(head);
    } catch (...) {
      handler_error = std::current_exception();
      body_wanted = false;
    }
  }
};

// libcurl calls this for each header line of every response in a redirect chain. A status line
// drops what was gathered before, so after a 302 followed by a 200 only the headers of the 200
// remain. Returning a different size would abort the transfer.
size_t on_header(char* buffer, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  t.last_activity = Clock::now();
  const std::string_view line(buffer, size * count);
  if (line.starts_with("HTTP/")) {
    t.head.headers.clear();
    t.final_headers_complete = false;
  } else if (trim(line).empty()) {
    // A blank line closes one header block. A 100, or a 302 with a Location, is followed by
    // another response, so it is not final; a 302 without a Location is.
    long status = 0;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    const bool interim = status >= 100 && status < 200;
    const bool redirected = status >= 300 && status < 400 && t.head.header("Location").has_value();
    t.final_headers_complete = !interim && !redirected;
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    t.head.headers.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  return size * count;
}

// Returning 0 for a piece makes libcurl stop with CURLE_WRITE_ERROR. What is recorded before each
// such return (skipped, refused or an exception) tells http_get the reason.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  t.last_activity = Clock::now();
  t.deliver_head();
  if (!t.body_wanted) {
    t.body_skipped = true;
    return 0;  // stops the transfer
  }
  if (t.handlers.on_data) {
    try {
      if (!t.handlers.on_data(std::span(reinterpret_cast<const std::uint8_t*>(data), size * count))) {
        t.body_refused = true;
        return 0;  // stops the transfer
      }
    } catch (...) {
      t.handler_error = std::current_exception();
      return 0;
    }
  }
  return size * count;
}

// libcurl's own low-speed limit counts whole seconds; this one works at any granularity.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero result makes libcurl abort. Header lines and body pieces both move last_activity, so
  // the limit applies to the silence between them and not to the length of the whole transfer.
  const auto& t = *static_cast<Transfer*>(user);
  return Clock::now() - t.last_activity > t.stall_timeout ? 1 : 0;
}

// Trusting an extra root must not drop the system's: libcurl takes one bundle, so both go in it.
std::optional<std::string> ca_bundle_with(const std::filesystem::path& extra, CURL* curl) {
  // An unreadable extra file gives nullopt, which http_get turns into a builder error. A system
  // bundle that cannot be found or read is merely left out.
  auto extra_pem = read_file(extra);
  if (!extra_pem) return std::nullopt;
  std::string bundle;
  char* system_bundle = nullptr;
  // The added newline keeps the last line of the system bundle apart from the first line of the
  // extra one when the file has no final line break.
  if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &system_bundle) == CURLE_OK && system_bundle != nullptr)
    if (auto system_pem = read_file(system_bundle)) bundle = std::move(*system_pem) + "\n";
  return bundle + *extra_pem;
}

}  // namespace

std::string user_agent() { return std::string("zuvo-updater/") + ZUVO_UPDATER_VERSION; }

std::string http_failure_text(HttpFailure kind, std::string_view url) {
  std::string_view what;
  switch (kind) {
    case HttpFailure::Builder: return std::string(kBuilderError);
    case HttpFailure::SendingRequest: what = "error sending request"; break;
    case HttpFailure::Body: what = "request or response body error"; break;
    case HttpFailure::Decoding: what = "error decoding response body"; break;
    case HttpFailure::Redirect: what = "error following redirect"; break;
  }
  return std::string(what) + std::string(kForUrl) + std::string(url) + ")";
}

// The view points into this object's own strings, so it is valid only while the head exists and
// its headers stay unchanged.
std::optional<std::string_view> HttpHead::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (equal_ignoring_case(key, name)) return value;
  return std::nullopt;
}

std::expected<HttpHead, HttpError> http_get(const std::string& url, std::string_view accept, const HttpOptions& options,
                          const HttpHandlers& handlers) {
  const auto failure = [&url](HttpFailure kind) {
    return std::unexpected(HttpError{kind, http_failure_text(kind, url)});
  };
  const auto builder_error = [&] { return failure(HttpFailure::Builder); };
  CurlEasy curl = make_curl_easy();
  if (!curl) return builder_error();
  // libcurl stores the pointer to this list without copying it, so the list has to live until the
  // transfer is over.
  CurlSlist headers(curl_slist_append(nullptr, ("Accept: " + std::string(accept)).c_str()));
  if (!headers) return builder_error();
  Transfer transfer(curl.get(), handlers, options.stall_timeout);
  const std::string agent = user_agent();

  CURL* c = curl.get();
  // The chain stops at the first option libcurl refuses, and nothing is sent then. The protocol
  // limit is set twice because one option covers the first URL and the other the redirect targets.
  // CURLOPT_NOSIGNAL matters because requests run on pool threads, and on_progress is called only
  // with CURLOPT_NOPROGRESS at 0.
  bool ok = curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_MAXREDIRS, options.max_redirects) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            // No proxy: not even one named by the environment.
            curl_easy_setopt(c, CURLOPT_PROXY, "") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count())) ==
                CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK;
  if (ok && options.extra_ca_file) {
    const auto bundle = ca_bundle_with(*options.extra_ca_file, c);
    // CURL_BLOB_COPY makes libcurl take its own copy, which is needed because `bundle` is gone
    // before the transfer starts.
    curl_blob blob{const_cast<char*>(bundle ? bundle->data() : nullptr), bundle ? bundle->size() : 0,
                   CURL_BLOB_COPY};
    ok = bundle && curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob) == CURLE_OK;
  }
  if (!ok) return builder_error();

  // Restarts the stall clock, so that time spent on set-up, such as reading certificate files,
  // does not count as silence.
  transfer.last_activity = Clock::now();
  const CURLcode code = curl_easy_perform(c);
  // Has to come before the result code is read: a handler that threw also caused a write error,
  // which would otherwise pass for a skipped body or a failed request.
  if (transfer.handler_error) std::rethrow_exception(transfer.handler_error);
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.body_skipped)) {
    // Does nothing when on_body has already delivered the head. Without a body this is the first
    // call of on_head, which may throw, hence the second look at handler_error.
    transfer.deliver_head();
    if (transfer.handler_error) std::rethrow_exception(transfer.handler_error);
    return std::move(transfer.head);
  }
  if (transfer.body_refused) return failure(HttpFailure::Body);
  long redirects = 0;
  curl_easy_getinfo(c, CURLINFO_REDIRECT_COUNT, &redirects);
  // An unsupported protocol after at least one redirect means that a redirect led away from https;
  // with a count of 0 the first URL was at fault and the kind stays SendingRequest. Other errors
  // count as Body once the final headers were complete.
  HttpFailure kind = HttpFailure::SendingRequest;
  if (code == CURLE_TOO_MANY_REDIRECTS || (code == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0))
    kind = HttpFailure::Redirect;
  else if (transfer.final_headers_complete)
    kind = HttpFailure::Body;
  return failure(kind);
}

}  // namespace zuvo::updater
