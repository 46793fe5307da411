#pragma once
// Owning handles for the C objects of the render step, so none is released by hand.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib-object.h>
#include <memory>

namespace zuvo::clipboard {

struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct CairoSurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy>;

struct CairoDestroy {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDestroy>;

struct FcConfigRelease {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using FcConfigPtr = std::unique_ptr<FcConfig, FcConfigRelease>;

struct FcStrListRelease {
  void operator()(FcStrList* list) const { FcStrListDone(list); }
};
using FcStrListPtr = std::unique_ptr<FcStrList, FcStrListRelease>;

}  // namespace zuvo::clipboard
