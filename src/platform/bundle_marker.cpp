#include "platform/bundle_marker.hpp"

#include <optional>
#include <string>

#include "base/json.hpp"
#include "base/small_file.hpp"
#include "base/text.hpp"

namespace zuvo::platform::bundle_marker {
namespace {

constexpr std::string_view kMarkerFile = "zuvo-bundle.json";
constexpr std::string_view kKind = "zuvo-bundle";
// A real marker is a few lines; anything much larger is not one and is not read.
constexpr std::size_t kMaxMarkerBytes = 64 * 1024;
constexpr std::string_view kManagedBy = "managedBy";
constexpr std::string_view kPackageManager = "package-manager";

// Typed: a member of any other type is simply not the text, never a conversion that could throw.
bool has_text(const Json& object, std::string_view key, std::string_view value) {
  const auto member = object.find(std::string(key));
  return member != object.end() && member->is_string() && member->get_ref<const std::string&>() == value;
}

// The marker's object when `folder` holds a marker of our kind.
std::optional<Json> read_marker(const std::filesystem::path& folder) {
  const auto text = read_small_file(folder / kMarkerFile, kMaxMarkerBytes);
  if (!text) return std::nullopt;
  Json marker = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!marker.is_object() || !has_text(marker, "kind", kKind)) return std::nullopt;
  return marker;
}

}  // namespace

bool is_marked(const std::filesystem::path& folder) { return read_marker(folder).has_value(); }

bool managed_by_package_manager(const std::filesystem::path& folder) {
  const auto marker = read_marker(folder);
  return marker && has_text(*marker, kManagedBy, kPackageManager);
}

Status check(const std::filesystem::path& folder, BundleRole role) {
  const auto marker = read_marker(folder);
  if (!marker)
    return fail(role == BundleRole::Installed ? fill(kNotABundleFormat, {folder.string()}) : std::string(kPackageNotABundle));
  if (role == BundleRole::Installed && has_text(*marker, kManagedBy, kPackageManager))
    return fail(std::string(kPackageManagerUpdates));
  return {};
}

}  // namespace zuvo::platform::bundle_marker
