#pragma once
// The font database that librsvg's text layout sees. Building it costs milliseconds, so one
// fontconfig configuration is shared and rebuilt only when a font or fontconfig directory or
// file has changed since; fonts installed while the app runs are still found by the next render.
#include "base/result.hpp"

namespace zuvo::clipboard {

// Points the calling thread's text layout at the current configuration (rebuilding it first
// when it is stale). Call before parsing on every render; safe from several threads at once.
Status use_current_fonts();

// How many times the configuration has been built in this process; lets tests see a rebuild.
unsigned long long font_config_generation();

}  // namespace zuvo::clipboard
