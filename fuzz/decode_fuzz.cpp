// libFuzzer target for the argument decoders the plug-ins share (runtime/decode.hpp,
// plugins/core/args.hpp). The input is JSON text, as a call's arguments arrive; the decoders run
// on the whole value, on each member of an object and each element of an array.
// Properties:
// - no decoder crashes, throws or hangs, and every failure has a text;
// - each accepts exactly its type: u64, u32 and u8 the non-negative integers up to their maximum
//   (with the same number), string only strings, boolean only booleans, sequence only arrays
//   whose every element decodes;
// - argument() finds exactly the members an object has, and its errors name the key and command.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "check.hpp"
#include "runtime/decode.hpp"
#include "runtime/plugins/core/args.hpp"

namespace {

using zuvo::Json;
using zuvo::fuzz::check;
namespace decode = zuvo::runtime::decode;
namespace core = zuvo::runtime::core;

constexpr std::string_view kCommand = "plugin:fuzz|decode";

template <class T>
void check_unsigned(const Json& v, zuvo::Result<T> decoded) {
  const bool fits = (v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0)) &&
                    v.get<std::uint64_t>() <= std::numeric_limits<T>::max();
  check(decoded.has_value() == fits, "an unsigned decoder accepts exactly the integers that fit");
  if (decoded) check(*decoded == v.get<std::uint64_t>(), "an unsigned decoder keeps the number");
  if (!decoded) check(!decoded.error().empty(), "a failure has a text");
}

void check_value(const Json& v) {
  check(!decode::describe(v).empty(), "every value has a description");
  check_unsigned(v, core::u64(v));
  check_unsigned(v, core::u32(v));
  check_unsigned(v, core::u8(v));
  const auto s = decode::string(v);
  check(s.has_value() == v.is_string(), "string accepts exactly strings");
  if (s) check(*s == v.get<std::string>(), "string keeps the text");
  const auto b = decode::boolean(v);
  check(b.has_value() == v.is_boolean(), "boolean accepts exactly booleans");
  const auto bytes = decode::sequence(v, core::u8);
  if (bytes) check(v.is_array() && bytes->size() == v.size(), "sequence decodes every element");
  if (!bytes) check(!bytes.error().empty(), "a failure has a text");
}

void check_object(const Json& object) {
  for (const auto& [key, member] : object.items()) {
    const auto got = decode::argument(object, kCommand, key, decode::string);
    check(got.has_value() == member.is_string(), "argument finds a member the object has");
    if (!got) check(got.error().find(kCommand) != std::string::npos, "an argument's error names the command");
    const auto field = decode::field(object, key, decode::boolean);
    check(field.has_value() == member.is_boolean(), "field finds a member the object has");
  }
  const std::string absent = "zz-absent";
  if (!object.contains(absent)) {
    const auto missing = decode::argument(object, kCommand, absent, decode::string);
    check(!missing && missing.error().find(absent) != std::string::npos, "a missing argument names its key");
    check(!decode::field(object, absent, decode::string), "a missing field fails");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return 0;
  check_value(value);
  if (value.is_object()) check_object(value);
  if (value.is_structured())
    for (const Json& member : value) check_value(member);
  // Arguments that are not an object are missing every key.
  if (!value.is_object()) check(!decode::argument(value, kCommand, "x", decode::string), "no key in a non-object");
  return 0;
}
