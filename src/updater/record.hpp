#pragma once
// What a check found: a newer release, and everything the download and installation need of it.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zuvo::updater {

struct UpdateRecord {
  std::string current_version;          // the running version, as semantic-version text
  std::string version;                  // the release's version, leading "v"s removed
  std::optional<std::string> notes;     // absent when the manifest has none or null
  std::optional<std::string> pub_date;  // as given; checked to be an RFC 3339 date-time
  std::string download_url;
  std::string signature;                // base64 of a minisign signature file
  std::filesystem::path install_location;
  nlohmann::json raw_manifest;
};

}  // namespace zuvo::updater
