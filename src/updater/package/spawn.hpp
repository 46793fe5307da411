#pragma once
// Running a system tool by name (looked up on PATH) with an argument vector, never through a shell
// of ours, and waiting for it.
#include <string>
#include <vector>

#include "runtime/result.hpp"

namespace zuvo::updater {

// The tool's exit status, or the reason it could not be started or waited for.
Result<int> run_tool(const std::vector<std::string>& argv);

}  // namespace zuvo::updater
