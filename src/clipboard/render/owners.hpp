#pragma once
// Owning handles for the C objects of the render step, so none is released by hand.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib-object.h>

#include "base/owner.hpp"

namespace zuvo::clipboard {

template <class T>
using GObjectPtr = COwner<T, g_object_unref>;
using GErrorPtr = COwner<GError, g_error_free>;
using CairoSurfacePtr = COwner<cairo_surface_t, cairo_surface_destroy>;
using CairoPtr = COwner<cairo_t, cairo_destroy>;
using FcConfigPtr = COwner<FcConfig, FcConfigDestroy>;
using FcStrListPtr = COwner<FcStrList, FcStrListDone>;

}  // namespace zuvo::clipboard
