/*
 * Splits, cleans and joins paths purely as text. `join` and `resolve` first build one long path
 * and leave the cleaning to `normalize`, while `basename` and `extname` share one way of finding
 * the last component. The functions keep no state.
 */
#include "runtime/plugins/core/posix_path.hpp"

#include <vector>

namespace zuvo::runtime::core::posix_path {
namespace {

// Stops at one character, so "///" becomes "/" and not an empty text.
std::string_view trim_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// The last component's text, trailing slashes ignored; "" for "" and for the root.
std::string_view last_component(std::string_view path) {
  path = trim_trailing_slashes(path);
  if (path == "/") return {};
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string normalize(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = is_absolute(path);
  const bool trailing = path.back() == '/';
  std::vector<std::string_view> kept;
  std::size_t start = 0;
  // With <=, a path ending in '/' gives one last empty part, which is skipped; after the final
  // part `start` is size + 1 and the loop ends.
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." cancels the component before it, but not another "..": "../.." keeps both. With
      // nothing to cancel it is dropped under the root and kept in a relative path.
      if (!kept.empty() && kept.back() != "..")
        kept.pop_back();
      else if (!absolute)
        kept.push_back(part);
      continue;
    }
    kept.push_back(part);
  }
  // "a/.." gives "." and "a/../" gives "./".
  if (kept.empty()) return absolute ? "/" : trailing ? "./" : ".";
  std::string out;
  for (auto part : kept) {
    if (absolute || !out.empty()) out += '/';
    out += part;
  }
  if (trailing) out += '/';
  return out;
}

std::string basename(std::string_view path, std::optional<std::string_view> ext) {
  std::string_view name = last_component(path);
  // The name must be longer than `ext`: ".txt" without ".txt" stays ".txt" and does not become
  // empty.
  if (ext && !ext->empty() && name.size() > ext->size() && name.ends_with(*ext)) name.remove_suffix(ext->size());
  return std::string(name);
}

std::string dirname(std::string_view path) {
  if (path.empty()) return ".";
  path = trim_trailing_slashes(path);
  if (path == "/") return "/";
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The slash is kept before trimming so that "/a" gives "/"; "a//b" gives "a".
  path = trim_trailing_slashes(path.substr(0, slash + 1));
  return std::string(path);
}

std::string extname(std::string_view path) {
  std::string_view name = last_component(path);
  auto dot = name.rfind('.');
  // ".." needs its own test because its last dot is at 1, not 0.
  if (dot == std::string_view::npos || dot == 0 || name == "..") return "";
  return std::string(name.substr(dot));
}

// An absolute part does not start over here: "a" and "/b" give "a/b".
std::string join(std::span<const std::string> parts) {
  std::string joined;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += p;
  }
  return normalize(joined);
}

std::string resolve(std::span<const std::string> parts, std::string_view cwd) {
  std::string path;
  // Walks from the last part back and stops once the path is absolute: for "/x", "/z", "w" it
  // builds "w", then "/z/w", and never reads "/x".
  for (auto it = parts.rbegin(); it != parts.rend() && !is_absolute(path); ++it) {
    if (it->empty()) continue;
    path = path.empty() ? *it : *it + "/" + path;
  }
  if (!is_absolute(path)) path = path.empty() ? std::string(cwd) : std::string(cwd) + "/" + path;
  std::string out = normalize(path);
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace zuvo::runtime::core::posix_path
