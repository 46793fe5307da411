#pragma once
// Semantic Versioning 2.0.0: parsing with readable failure texts, and precedence (written here: no
// Debian C++ library implements it). Releases are only
// offered when strictly newer, so the order must be total: build metadata, which precedence itself
// ignores, ranks last (absent lowest, then identifier by identifier like a pre-release).
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zuvo::updater {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers, empty when none
  std::vector<std::string> build;        // dot-separated identifiers, empty when none

  std::string to_string() const;
};

// The whole text must be a version: no leading "v", no surrounding blanks.
Result<SemVer> parse_semver(std::string_view text);

std::strong_ordering compare(const SemVer& a, const SemVer& b);
inline bool operator<(const SemVer& a, const SemVer& b) { return compare(a, b) < 0; }
inline bool operator==(const SemVer& a, const SemVer& b) { return compare(a, b) == 0; }

}  // namespace zuvo::updater
