#pragma once
// A Linux installation is a plain folder; only one that says it is a Zuvo bundle (zuvo-bundle.json
// with "kind": "zuvo-bundle", written by `cmake --install`) may be replaced by an update, so a
// mistaken location (a prefix's lib folder, a home folder) is never swept away.
#include <filesystem>
#include <string_view>

#include "base/result.hpp"
#include "platform/platform.hpp"

namespace zuvo::platform::bundle_marker {

inline constexpr std::string_view kNotABundleFormat =
    "{} is not a Zuvo bundle directory (it holds no zuvo-bundle.json marking it as one), so it is left alone";
inline constexpr std::string_view kPackageNotABundle =
    "invalid updater package: the folder in it is not a Zuvo bundle (no zuvo-bundle.json marking it as one)";

// Whether `folder` holds the marker. A missing, unreadable, oversized or malformed marker, or one
// whose kind is anything but that text, is no marker; nothing here throws.
bool is_marked(const std::filesystem::path& folder);

// is_marked, with the refusal's text for the folder's role.
Status check(const std::filesystem::path& folder, BundleRole role);

}  // namespace zuvo::platform::bundle_marker
