#pragma once
// One update run's updater: made from the configuration, used once, dropped. Every member blocks on
// the network or the disk, so it runs on a task-pool thread.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "updater/check/download.hpp"
#include "updater/check/http.hpp"
#include "updater/package/install.hpp"
#include "updater/record.hpp"

namespace zuvo::updater {

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // URL templates, in the order to try them
  std::string pubkey;                  // base64 of the minisign public-key file
  std::string current_version;         // the running app's version
  std::filesystem::path executable;    // the running executable, as installed
  HttpOptions http;
};

// Who brings this installation its updates: the updater itself, or the system's package manager
// (then the updater must leave every file alone).
enum class UpdateSource { Updater, PackageManager };

class Updater {
 public:
  // Fails with the updater's own texts: no endpoints, an endpoint that is not https, no install
  // location derivable from the executable.
  static Result<Updater> create(UpdaterConfig config);

  // No update (nullopt), a newer release, or the failure's text.
  Result<std::optional<UpdateRecord>> check() const;

  // Downloads the package into memory, verifies its signature, then installs it; nothing reaches
  // the disk before the signature holds.
  Status download_and_install(const UpdateRecord& update, const OnChunk& on_chunk, const OnComplete& on_complete,
                              const InstallOptions& install = {}) const;

  const std::filesystem::path& install_location() const { return install_location_; }
  // Read from the installation once, when the updater is made.
  UpdateSource source() const { return source_; }

 private:
  Updater(UpdaterConfig config, std::filesystem::path install_location, UpdateSource source)
      : config_(std::move(config)), install_location_(std::move(install_location)), source_(source) {}

  UpdaterConfig config_;
  std::filesystem::path install_location_;
  UpdateSource source_;
};

}  // namespace zuvo::updater
