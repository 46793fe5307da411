#pragma once
// One owning pointer for any C library's handle: the handle and the function that releases it,
// so each library's owners are a line each instead of a deleter type each.
#include <memory>

namespace zuvo {

template <auto Release>
struct ReleaseWith {
  template <class T>
  void operator()(T* handle) const {
    Release(handle);
  }
};

// COwner<cairo_t, cairo_destroy>: a cairo context destroyed with its owner.
template <class T, auto Release>
using COwner = std::unique_ptr<T, ReleaseWith<Release>>;

}  // namespace zuvo
