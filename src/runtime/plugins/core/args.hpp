#pragma once
// Argument decoders the built-in plug-ins share, worded like decode.hpp's.
#include <cstdint>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"

namespace zuvo::runtime::core {

// A non-negative integer no larger than `max`; `expected` names the type in the error ("u64").
Result<std::uint64_t> unsigned_integer(const Json& value, std::uint64_t max, std::string_view expected);

// Page callback ids and resource ids.
Result<std::uint64_t> u64(const Json& value);
Result<std::uint32_t> u32(const Json& value);
Result<std::uint8_t> u8(const Json& value);

// Event names the runtime keeps for its own app-level events, so that no page can forge one.
inline constexpr std::string_view kReservedEventPrefix = "app:";

}  // namespace zuvo::runtime::core
