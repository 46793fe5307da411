#include "runtime/bridge/scripts.hpp"

#include <span>

namespace zuvo::embedded {
extern const std::span<const unsigned char> kBridgePageJs;
extern const std::span<const unsigned char> kBridgeWorldJs;
}  // namespace zuvo::embedded

namespace zuvo::runtime::bridge {

// Embedded files end in a NUL one past their span, so the bytes are a C string as they are.
const char* page_script() { return reinterpret_cast<const char*>(embedded::kBridgePageJs.data()); }
const char* world_script() { return reinterpret_cast<const char*>(embedded::kBridgeWorldJs.data()); }

}  // namespace zuvo::runtime::bridge
