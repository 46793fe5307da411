#pragma once
#include <nlohmann/json.hpp>

namespace zuvo {
// Objects keep their members sorted by name, which is the order every payload we emit promises.
using Json = nlohmann::json;
}  // namespace zuvo
