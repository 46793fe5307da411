/*
 * Fetches a package into memory through http_get. The head handler runs first and stores the
 * announced length, which the data handler then uses as its bound. The status is tested twice: in
 * the head handler to skip the body of an answer outside 200 to 299, and after the transfer to
 * word the failure.
 */
#include "updater/check/download.hpp"

#include "updater/check/content_length.hpp"
#include "updater/check/http_status.hpp"

namespace zuvo::updater {
namespace {

constexpr std::string_view kAcceptPackage = "application/octet-stream";
// The status goes between backquotes.
constexpr std::string_view kStatusFailed = "Download request failed with status: ";

bool success(long status) { return status >= 200 && status <= 299; }

}  // namespace

Result<std::vector<std::uint8_t>> download_package(const std::string& url, const HttpOptions& http,
                                                   const OnChunk& on_chunk, const OnComplete& on_complete,
                                                   std::uint64_t max_bytes) {
  std::vector<std::uint8_t> package;
  std::optional<std::uint64_t> total;
  const HttpHandlers handlers{
      .on_head =
          [&total](const HttpHead& head) {
            if (!success(head.status)) return false;
            if (const auto length = head.header("Content-Length")) total = parse_content_length(*length);
            return true;
          },
      .on_data =
          [&](std::span<const std::uint8_t> chunk) {
            // An announced length above the maximum fails at the first piece rather than after
            // `max_bytes` have arrived.
            const std::uint64_t bound = total.value_or(max_bytes);
            // The size held never passes the bound, so the subtraction cannot wrap. With a bound
            // of 100 and 90 bytes held, a piece of 10 is taken and one of 11 stops the transfer.
            if (bound > max_bytes || chunk.size() > bound - package.size()) return false;
            if (on_chunk) on_chunk(chunk.size(), total);
            package.insert(package.end(), chunk.begin(), chunk.end());
            return true;
          },
  };
  auto head = http_get(url, kAcceptPackage, http, handlers);
  if (!head) return fail(std::move(head.error().text));
  if (!success(head->status)) return fail(std::string(kStatusFailed) + "`" + describe_status(head->status) + "`");
  if (on_complete) on_complete();
  return package;
}

}  // namespace zuvo::updater
