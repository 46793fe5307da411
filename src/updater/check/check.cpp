#include "updater/check/check.hpp"

#include <nlohmann/json.hpp>

#include "updater/build_target.hpp"
#include "updater/check/endpoint.hpp"
#include "updater/check/manifest.hpp"
#include "updater/check/semver.hpp"
#include "url/url.hpp"

namespace zuvo::updater {
namespace {

constexpr std::string_view kNoValidRelease = "Could not fetch a valid release JSON from the remote";
constexpr std::string_view kAcceptJson = "application/json";
// A release manifest is a few hundred bytes; anything near this is not one, and must not fill memory.
constexpr std::size_t kMaxManifestBytes = std::size_t{1} << 20;

// What one endpoint said.
struct Answer {
  enum class Kind { Json, NotSuccess, NoContent, NotCompleted } kind;
  nlohmann::json json;   // Kind::Json
  std::string failure;   // Kind::NotCompleted
};

// A failure here ends the check at once: the client could not be set up, or the server answered
// with a body that cannot be read or is not JSON.
Result<Answer> query(const std::string& url, const HttpOptions& http) {
  std::string body;
  const HttpHandlers handlers{
      .on_head = [](const HttpHead& head) { return head.status >= 200 && head.status <= 299 && head.status != 204; },
      .on_data =
          [&body](std::span<const std::uint8_t> piece) {
            if (piece.size() > kMaxManifestBytes - body.size()) return false;
            body.append(piece.begin(), piece.end());
            return true;
          },
  };
  auto head = http_get(url, kAcceptJson, http, handlers);
  if (!head) {
    if (head.error().kind == HttpFailure::SendingRequest || head.error().kind == HttpFailure::Redirect)
      return Answer{Answer::Kind::NotCompleted, {}, std::move(head.error().text)};
    return fail(std::move(head.error().text));
  }
  if (head->status == 204) return Answer{Answer::Kind::NoContent, {}, {}};
  if (head->status < 200 || head->status > 299) return Answer{Answer::Kind::NotSuccess, {}, {}};
  auto json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded()) return fail(http_failure_text(HttpFailure::Decoding, url));
  return Answer{Answer::Kind::Json, std::move(json), {}};
}

}  // namespace

Status check_endpoints_secure(const std::vector<std::string>& endpoints) {
  for (const auto& endpoint : endpoints) {
    const auto parsed = url::parse(endpoint);
    if (!parsed || parsed->scheme() != "https")
      return fail("The configured updater endpoint must use a secure protocol like `https`.");
  }
  return {};
}

Result<std::optional<UpdateRecord>> check_for_update(const CheckSettings& settings) {
  auto current = parse_semver(settings.current_version);
  if (!current) return fail(current.error());
  const std::string current_text = current->to_string();
  const EndpointValues values{current_text, target(), kArch, bundle_kind()};

  std::optional<std::string> remembered;
  std::optional<std::pair<ReleaseManifest, nlohmann::json>> found;
  for (const auto& endpoint : settings.endpoints) {
    auto url = render_endpoint(endpoint, values);
    if (!url) return fail(url.error());
    auto answer = query(*url, settings.http);
    if (!answer) return fail(answer.error());
    switch (answer->kind) {
      case Answer::Kind::NoContent: return std::nullopt;
      case Answer::Kind::NotSuccess: continue;  // whatever was remembered stays
      case Answer::Kind::NotCompleted: remembered = std::move(answer->failure); continue;
      case Answer::Kind::Json: break;
    }
    auto manifest = decode_manifest(answer->json);
    if (!manifest) {
      remembered = std::move(manifest.error());
      continue;
    }
    remembered.reset();
    found.emplace(std::move(*manifest), std::move(answer->json));
    break;
  }
  if (remembered) return fail(std::move(*remembered));
  if (!found) return fail(std::string(kNoValidRelease));

  auto& [manifest, raw] = *found;
  // The package is looked up even for a release that is not newer, so a manifest this platform
  // cannot use is reported whatever its version.
  auto package = find_package(manifest);
  if (!package) return fail(package.error());
  if (!(*current < manifest.version)) return std::nullopt;
  return UpdateRecord{
      .current_version = current_text,
      .version = manifest.version_text,
      .notes = manifest.notes,
      .pub_date = manifest.pub_date,
      .download_url = std::move(package->url),
      .signature = std::move(package->signature),
      .install_location = settings.install_location,
      .raw_manifest = std::move(raw),
  };
}

}  // namespace zuvo::updater
