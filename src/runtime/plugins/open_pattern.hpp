#pragma once
// The shell plug-in's `open` pattern, read as the small family of regular expressions it is written
// in and decided without a regex engine. libstdc++'s matcher recurses once per input character, so
// an address of a few hundred thousand characters from a page overflowed the stack; this decides in
// one pass over the address.
//
// Patterns understood (anything else is refused when the plug-in starts):
//   ^( alternative | alternative | … ).*
//   alternative:  ( literal… \w+ )  or  ( literal… .* )
//   literal:      a character that is not a regex operator, or `\` and a punctuation character;
//                 either may be followed by `?` (present or not)
// Meaning, exactly as an ECMAScript regex_match of the whole address: some alternative's literals
// start the address, followed, for `\w+`, by at least one of [A-Za-z0-9_] (case matters); and no
// line terminator anywhere, since `.` matches none: LF, CR, U+2028, U+2029 (in UTF-8).
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zuvo::runtime {

class OpenPattern {
 public:
  static Result<OpenPattern> parse(std::string_view pattern);
  bool matches(std::string_view address) const;

 private:
  struct Literal {
    char c;
    bool optional;
  };
  enum class Tail { Word, Anything };
  struct Alternative {
    std::vector<Literal> literals;
    Tail tail;
  };
  bool starts(const Alternative& alternative, std::string_view address) const;

  std::vector<Alternative> alternatives_;
};

// What a pattern that does not fit looks like to the person configuring it.
inline constexpr std::string_view kPatternNotUnderstood =
    "`open` pattern {} is not one the shell plug-in can match: {} at character {}";

}  // namespace zuvo::runtime
