#include "platform/bundle_marker.hpp"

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

}  // namespace

bool is_marked(const std::filesystem::path& folder) {
  const auto text = read_small_file(folder / kMarkerFile, kMaxMarkerBytes);
  if (!text) return false;
  const Json marker = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!marker.is_object()) return false;
  // Typed: a kind of any other type is simply not ours, never a conversion that could throw.
  const auto kind = marker.find("kind");
  return kind != marker.end() && kind->is_string() && kind->get_ref<const std::string&>() == kKind;
}

Status check(const std::filesystem::path& folder, BundleRole role) {
  if (is_marked(folder)) return {};
  return fail(role == BundleRole::Installed ? fill(kNotABundleFormat, {folder.string()}) : std::string(kPackageNotABundle));
}

}  // namespace zuvo::platform::bundle_marker
