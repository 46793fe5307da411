/*
 * Builds the error texts for JSON arguments, and the two plain decoders that use them. describe
 * words the offending value, invalid_type and invalid_value wrap it, and the text travels as the
 * error of a Result until invalid_args adds the argument's key and the command.
 */
#include "runtime/decode.hpp"

#include "base/text.hpp"

namespace zuvo::runtime::decode {

std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    // Apart from the signed case because values above the int64 maximum would not survive that
    // conversion.
    case Json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float: return "floating point `" + v.dump() + "`";
    // dump() supplies the quotes and escapes inner ones.
    case Json::value_t::string: return "string " + v.dump();
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "unexpected value";
  }
}

std::string invalid_type(const Json& value, std::string_view expected) {
  return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

std::string invalid_value(const Json& value, std::string_view expected) {
  return "invalid value: " + describe(value) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view name) { return "missing field `" + std::string(name) + "`"; }

Result<std::string> string(const Json& value) {
  if (!value.is_string()) return fail(invalid_type(value, "a string"));
  return value.get<std::string>();
}

Result<bool> boolean(const Json& value) {
  if (!value.is_boolean()) return fail(invalid_type(value, "a boolean"));
  return value.get<bool>();
}

std::string invalid_args(std::string_view command, std::string_view key, std::string_view error) {
  // The template names the key before the command, unlike kMissingKey. A missing `label` for
  // `show` reads: invalid args `label` for command `show`: command show missing required key
  // label.
  return fill(kInvalidArgs, {key, command, error});
}

}  // namespace zuvo::runtime::decode

namespace zuvo::runtime::decode {
std::string missing_key(std::string_view command, std::string_view key) { return fill(kMissingKey, {command, key}); }
}  // namespace zuvo::runtime::decode
