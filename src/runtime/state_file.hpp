#pragma once
// Where the app keeps what it remembers between runs (window places, the page zoom) and how such a
// file is written: one folder under the XDG state folder, owner-only, each file replaced whole.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::runtime {

// $XDG_STATE_HOME if absolute, else $HOME/.local/state; then <identifier>/<name>. Empty when
// neither gives an absolute folder.
std::filesystem::path state_file_path(const char* xdg_state_home, const char* home, std::string_view identifier,
                                      std::string_view name);

// Writes the file whole and atomically, making its folder owner-only when it is new. The error is
// a one-line text.
std::optional<std::string> write_state_file(const std::filesystem::path& file, std::string_view text);

}  // namespace zuvo::runtime
