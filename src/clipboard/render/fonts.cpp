#include "clipboard/render/fonts.hpp"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "clipboard/render/owners.hpp"

namespace zuvo::clipboard {
namespace {

// The generic families the pasteboard's consumers expect, loaded before the system rules so
// that these names come first and the system's own choices follow as fallbacks.
constexpr const char* kGenericFamilies = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern"><test name="family"><string>serif</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Times New Roman</string></edit></match>
  <match target="pattern"><test name="family"><string>sans-serif</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Arial</string></edit></match>
  <match target="pattern"><test name="family"><string>cursive</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Comic Sans MS</string></edit></match>
  <match target="pattern"><test name="family"><string>fantasy</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Papyrus</string></edit></match>
  <match target="pattern"><test name="family"><string>monospace</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Courier New</string></edit></match>
</fontconfig>
)";

// A watched path and its modification time in nanoseconds; -1 while it does not exist, so that
// creating a configured but missing font directory counts as a change.
struct Stamp {
  std::string path;
  std::int64_t modified_ns;
};

std::int64_t modified_ns(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

void add_stamps(std::vector<Stamp>& stamps, FcStrList* raw_list) {
  const FcStrListPtr list(raw_list);
  if (!list) return;
  while (const FcChar8* path = FcStrListNext(list.get())) {
    std::string p(reinterpret_cast<const char*>(path));
    const auto modified = modified_ns(p);
    stamps.push_back({std::move(p), modified});
  }
}

// Font directories (with the subdirectories fontconfig scanned), configuration files, and the
// directories those files come from (a new file in conf.d changes only its directory).
std::vector<Stamp> stamps_of(FcConfig* config) {
  std::vector<Stamp> stamps;
  add_stamps(stamps, FcConfigGetFontDirs(config));
  add_stamps(stamps, FcConfigGetConfigFiles(config));
  add_stamps(stamps, FcConfigGetConfigDirs(config));
  return stamps;
}

bool still_current(const std::vector<Stamp>& stamps) {
  for (const auto& stamp : stamps)
    if (modified_ns(stamp.path) != stamp.modified_ns) return false;
  return true;
}

Result<FcConfigPtr> build_config() {
  FcConfigPtr config(FcConfigCreate());
  if (!config) return fail("could not create a font configuration");
  if (!FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(kGenericFamilies), FcTrue))
    return fail("could not load the generic font families");
  // nullptr: the system's own fonts.conf (or $FONTCONFIG_FILE), with everything it includes.
  if (!FcConfigParseAndLoad(config.get(), nullptr, FcTrue)) return fail("could not load the system font configuration");
  if (!FcConfigBuildFonts(config.get())) return fail("could not load the system fonts");
  return config;
}

struct SharedFonts {
  std::mutex mutex;
  FcConfigPtr config;
  std::vector<Stamp> stamps;
  unsigned long long generation = 0;
};

SharedFonts& shared_fonts() {
  static SharedFonts fonts;
  return fonts;
}

// pango keeps a font map per thread for librsvg; this one is ours, bound to a generation.
struct ThreadFonts {
  GObjectPtr<PangoFontMap> map;
  unsigned long long generation = 0;
};

// The current configuration, referenced for the caller, and its generation.
Result<std::pair<FcConfigPtr, unsigned long long>> current_config() {
  auto& fonts = shared_fonts();
  const std::lock_guard lock(fonts.mutex);
  if (!fonts.config || !still_current(fonts.stamps)) {
    auto built = build_config();
    if (built) {
      fonts.stamps = stamps_of(built->get());
      fonts.config = std::move(*built);
      ++fonts.generation;
    } else if (!fonts.config) {
      return fail(built.error());
    }
    // A failed rebuild keeps the last good configuration; the next call tries again.
  }
  return std::pair{FcConfigPtr(FcConfigReference(fonts.config.get())), fonts.generation};
}

}  // namespace

Status use_current_fonts() {
  thread_local ThreadFonts thread_fonts;
  auto current = current_config();
  if (!current) return fail(current.error());
  auto& [config, generation] = *current;
  if (thread_fonts.map && thread_fonts.generation == generation) return {};
  GObjectPtr<PangoFontMap> map(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
  if (!map) return fail("could not create a font map");
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map.get()), config.get());
  pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map.get()));
  thread_fonts = {std::move(map), generation};
  return {};
}

unsigned long long font_config_generation() {
  auto& fonts = shared_fonts();
  const std::lock_guard lock(fonts.mutex);
  return fonts.generation;
}

}  // namespace zuvo::clipboard
