#pragma once
// Path texts as POSIX systems read them: '/' separates, a leading '/' is the root, "." and ".."
// are the current and the parent folder. Pure text work: nothing here looks at the file system,
// so a path names nothing in particular until a page uses it. Edge cases, chosen once for all:
// - "" is the current folder: normalize("") == ".", dirname("") == ".", basename("") == "";
// - trailing slashes never count as a component: basename("/a/b/") == "b", dirname("/a/b/") == "/a";
//   normalize keeps one ("a//b/" -> "a/b/") because it may mean "a folder";
// - ".." above the root stays at the root ("/../a" -> "/a"); in a relative path it is kept
//   ("../a" stays, "a/../../b" -> "../b").
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zuvo::runtime::core::posix_path {

bool is_absolute(std::string_view path);
std::string normalize(std::string_view path);
// The last component, with `ext` taken off its end when it is a proper suffix of it.
std::string basename(std::string_view path, std::optional<std::string_view> ext = std::nullopt);
std::string dirname(std::string_view path);
// From the last '.' of the last component, when that '.' is not its first character; "" otherwise.
std::string extname(std::string_view path);
// Non-empty parts joined by '/', then normalized; "." when nothing is left.
std::string join(std::span<const std::string> parts);
// As a shell's `cd` through each part in turn from `cwd`: an absolute part starts over. The result
// is absolute, normalized, and without a trailing slash (except the root).
std::string resolve(std::span<const std::string> parts, std::string_view cwd);

}  // namespace zuvo::runtime::core::posix_path
