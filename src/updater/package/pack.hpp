#pragma once
// The release side: a bundle folder packed as an update package (gzip + tar), every entry under one
// top-level folder named like the bundle folder, executable bits and relative links kept.
#include <filesystem>

#include "base/result.hpp"

namespace zuvo::updater {

// Refuses links that are absolute or lead outside the bundle (the updater would refuse them too).
Status pack_bundle(const std::filesystem::path& bundle_dir, const std::filesystem::path& out_file);

}  // namespace zuvo::updater
