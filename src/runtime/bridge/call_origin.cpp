/*
 * Grants Own only when three origin strings match exactly; whatever is absent or differs makes the
 * call Foreign.
 */
#include "runtime/bridge/call_origin.hpp"

namespace zuvo::runtime::bridge {

CallOrigin decide_call_origin(std::string_view reported_origin, const std::optional<std::string>& committed_origin,
                              std::string_view service_origin) {
  // Without the empty check, three empty strings would agree and count as Own.
  if (!committed_origin || service_origin.empty()) return CallOrigin::Foreign;
  if (reported_origin != *committed_origin) return CallOrigin::Foreign;
  return *committed_origin == service_origin ? CallOrigin::Own : CallOrigin::Foreign;
}

}  // namespace zuvo::runtime::bridge
