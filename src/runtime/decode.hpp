#pragma once
// Decoding JSON arguments into typed values, with the wording page developers know from the common
// JSON decoders ("invalid type: integer `5`, expected a string", "missing field `name`"). Written
// here because that wording is what pages see and match on; no JSON library produces it.
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"

namespace zuvo::runtime::decode {

// "integer `5`", "string \"x\"", "null", "map", ...
std::string describe(const Json& value);
std::string invalid_type(const Json& value, std::string_view expected);
// The right type with a value out of range: "invalid value: integer `-1`, expected u64".
std::string invalid_value(const Json& value, std::string_view expected);
std::string missing_field(std::string_view name);

Result<std::string> string(const Json& value);
Result<bool> boolean(const Json& value);

// A required member of an object being decoded as a record.
template <class F>
auto field(const Json& object, std::string_view name, F decode) -> decltype(decode(object)) {
  auto it = object.find(name);
  if (it == object.end()) return fail(missing_field(name));
  return decode(*it);
}

// A sequence, each element decoded by `decode`; the first element that fails is the error.
template <class F>
auto sequence(const Json& value, F decode) -> Result<std::vector<typename decltype(decode(value))::value_type>> {
  using T = typename decltype(decode(value))::value_type;
  if (!value.is_array()) return fail(invalid_type(value, "a sequence"));
  std::vector<T> out;
  out.reserve(value.size());
  for (const Json& element : value) {
    auto decoded = decode(element);
    if (!decoded) return fail(decoded.error());
    out.push_back(std::move(*decoded));
  }
  return out;
}

// Command arguments: the framework's texts around the decoder's own description.
inline constexpr std::string_view kInvalidArgs = "invalid args `{}` for command `{}`: {}";
inline constexpr std::string_view kMissingKey = "command {} missing required key {}";

std::string invalid_args(std::string_view command, std::string_view key, std::string_view error);
std::string missing_key(std::string_view command, std::string_view key);

template <class F>
auto argument(const Json& args, std::string_view command, std::string_view key, F decode)
    -> decltype(decode(args)) {
  auto it = args.is_object() ? args.find(key) : args.end();
  if (!args.is_object() || it == args.end()) {
    return fail(invalid_args(command, key, missing_key(command, key)));
  }
  auto decoded = decode(*it);
  if (!decoded) return fail(invalid_args(command, key, decoded.error()));
  return decoded;
}

}  // namespace zuvo::runtime::decode
