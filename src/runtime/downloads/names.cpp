/*
 * Makes file names for downloads out of plain strings, without touching the disk. sanitise_name
 * turns a suggested name into a single path component, numbered_name derives the variants to try
 * when that is taken, and part_name names the partial file. extension_start decides for both
 * shortening and numbering what counts as the extension, so that it survives either.
 */
#include "runtime/downloads/names.hpp"

#include "base/text.hpp"
#include "base/utf8.hpp"

namespace zuvo::runtime::downloads {
namespace {

bool trimmed(char c) { return c == '.' || c == ' '; }

// Where the extension starts (its dot), or npos: a dot that is not the first character, followed
// by a short run without spaces.
std::size_t extension_start(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // `.bashrc` and `name.` have no extension; `a.tar.gz` has only `.gz`.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::string_view::npos;
  const std::string_view ext = name.substr(dot);
  if (ext.size() > kMaxExtensionBytes || ext.find(' ') != std::string_view::npos) return std::string_view::npos;
  return dot;
}

}  // namespace

std::string sanitise_name(std::string_view suggested) {
  std::string clean;
  clean.reserve(suggested.size());
  for (std::size_t i = 0; i < suggested.size();) {
    // Unsigned, since bytes from 0x80 up could otherwise be negative and pass for control
    // characters below.
    const unsigned char c = static_cast<unsigned char>(suggested[i]);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') {
      clean += '_';
      ++i;
      continue;
    }
    const std::size_t n = utf8_length(suggested.substr(i));
    if (n == 0) {
      clean += '_';
      ++i;
      continue;
    }
    clean.append(suggested.substr(i, n));
    i += n;
  }
  // Trimming follows the replacement: `../x` has become `.._x` and ends as `_x`, while `..` ends
  // empty and gets the fallback name.
  std::size_t begin = 0;
  while (begin < clean.size() && trimmed(clean[begin])) ++begin;
  std::size_t end = clean.size();
  while (end > begin && trimmed(clean[end - 1])) --end;
  std::string_view name = std::string_view(clean).substr(begin, end - begin);
  if (name.empty()) return std::string(kFallbackName);
  if (name.size() <= kMaxNameBytes) return std::string(name);

  const std::size_t dot = extension_start(name);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  // Only the stem is cut, leaving room for the extension within kMaxNameBytes. The cut can expose
  // a new trailing dot or space, which is trimmed next.
  std::string_view stem = utf8_cut(name.substr(0, name.size() - ext.size()), kMaxNameBytes - ext.size());
  while (!stem.empty() && trimmed(stem.back())) stem.remove_suffix(1);
  if (stem.empty()) return std::string(kFallbackName) + std::string(ext);
  return std::string(stem) + std::string(ext);
}

std::string numbered_name(std::string_view name, int number) {
  // Number 0 is the name itself; `report.pdf` with 2 becomes `report (2).pdf`.
  if (number == 0) return std::string(name);
  const std::size_t dot = extension_start(name);
  const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  return std::string(stem) + " (" + std::to_string(number) + ")" + std::string(ext);
}

Result<std::string> free_name(std::string_view name, const std::function<bool(const std::string&)>& taken) {
  for (int number = 0; number <= kMaxNumber; ++number) {
    std::string candidate = numbered_name(name, number);
    if (!taken(candidate)) return candidate;
  }
  // Counting the unnumbered name, kMaxNumber + 1 candidates were tried.
  return fail(fill(kNoFreeName, {name, std::to_string(kMaxNumber + 1)}));
}

std::string part_name(std::string_view name, std::string_view tag) {
  return "." + std::string(name) + ".zuvo-part-" + std::string(tag);
}

}  // namespace zuvo::runtime::downloads
