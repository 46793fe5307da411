#pragma once
// Who is calling: a page is the application's own only when the origin its bridge reported and the
// origin of the document the webview last committed agree, and both are the service origin. The
// bridge's word alone is not enough (a document that is being replaced still sends), and the
// committed address alone is not either (calls in flight belong to the previous document).
#include <optional>
#include <string>
#include <string_view>

#include "runtime/acl.hpp"

namespace zuvo::runtime::bridge {

CallOrigin decide_call_origin(std::string_view reported_origin, const std::optional<std::string>& committed_origin,
                              std::string_view service_origin);

}  // namespace zuvo::runtime::bridge
