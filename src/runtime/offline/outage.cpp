/*
 * Decides whether a failed or refused main-frame load counts as an outage. Both functions test the
 * failure kind or status first and compare origins only if that passes.
 */
#include "runtime/offline/outage.hpp"

#include "runtime/bridge/page_origin.hpp"

namespace zuvo::runtime::offline {
namespace {

// The same origin comparison the bridge makes, so "the service's page" means one thing.
bool is_service(std::string_view address, std::string_view service_origin) {
  const auto origin = bridge::origin_of(address);
  // Without the first test, two addresses that both lack an origin could compare equal and pass as
  // the service.
  return origin && origin == bridge::origin_of(service_origin);
}

}  // namespace

std::optional<Outage> outage_for_failure(std::string_view address, std::string_view service_origin,
                                         FailureKind kind) {
  if (kind != FailureKind::Network || !is_service(address, service_origin)) return std::nullopt;
  return Outage::Unreachable;
}

std::optional<Outage> outage_for_status(std::string_view address, std::string_view service_origin, int status) {
  if (status < 500 || status > 599 || !is_service(address, service_origin)) return std::nullopt;
  return Outage::Unavailable;
}

}  // namespace zuvo::runtime::offline
