#pragma once
// A Linux installation is a plain folder; only one that says it is a Zuvo bundle (zuvo-bundle.json
// with "kind": "zuvo-bundle", written by `cmake --install`) may be replaced by an update, so a
// mistaken location (a prefix's lib folder, a home folder) is never swept away. A system package
// adds "managedBy": "package-manager": its files are the package manager's, and no update touches them.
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

// Whether `folder`'s marker says the package manager keeps it; an unreadable marker does not.
bool managed_by_package_manager(const std::filesystem::path& folder);

// is_marked, with the refusal's text for the folder's role; an installation the package manager
// keeps is refused too.
Status check(const std::filesystem::path& folder, BundleRole role);

}  // namespace zuvo::platform::bundle_marker
