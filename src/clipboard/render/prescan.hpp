#pragma once
// A cheap pass over the SVG text before librsvg sees it: refuses documents that would exceed the
// bounds of limits.hpp or whose root has a zero or negative size, and settles `systemLanguage`
// tests for the language "en" so that the process locale does not decide them.
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::clipboard {

struct ScannedSvg {
  // The text to parse instead of the input, when a systemLanguage attribute had to be settled.
  std::optional<std::string> rewritten;
};

// Fails with the parser text that follows "Failed to parse SVG: ". Markup it does not understand
// is left for the XML reader to report.
Result<ScannedSvg> prescan_svg(std::string_view svg);

}  // namespace zuvo::clipboard
