#pragma once
// What a download is called on disk: the name a page or a response suggests, made into one plain
// file name, and the first of its numbered forms that nothing in the folder uses yet. Pure string
// work, no file system: the caller says which names are taken.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::runtime::downloads {

// Room is left for " (999)" and for the partial file's dot and suffix within the usual 255-byte limit.
inline constexpr std::size_t kMaxNameBytes = 200;
// An extension longer than this is part of the name, not something to keep whole.
inline constexpr std::size_t kMaxExtensionBytes = 16;
// "name.ext" and then "name (1).ext" up to "name (999).ext"; past that the download fails.
inline constexpr int kMaxNumber = 999;
// What a download is called when nothing usable is left of its suggested name.
inline constexpr std::string_view kFallbackName = "download";

inline constexpr std::string_view kNoFreeName = "no free name for {} in the download folder ({} tried)";

// One plain file name: path separators, control characters and invalid UTF-8 become '_', leading
// dots and spaces go (no hidden file, never "." or ".."), and so do trailing ones; long names are
// cut at a character boundary keeping their extension. Never empty.
std::string sanitise_name(std::string_view suggested);

// `number` 0 is the name itself; otherwise "stem (number).ext", or "name (number)" without an extension.
std::string numbered_name(std::string_view name, int number);

// The first of name, name (1), … name (kMaxNumber) for which `taken` is false.
Result<std::string> free_name(std::string_view name, const std::function<bool(const std::string&)>& taken);

// The hidden name a download is written under until it is complete: ".name.zuvo-part-<tag>".
std::string part_name(std::string_view name, std::string_view tag);

}  // namespace zuvo::runtime::downloads
