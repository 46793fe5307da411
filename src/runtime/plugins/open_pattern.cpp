#include "runtime/plugins/open_pattern.hpp"

#include <algorithm>
#include <optional>

#include "base/text.hpp"

namespace zuvo::runtime {
namespace {

constexpr std::string_view kOperators = "^$\\.*+?()[]{}|";

bool is_word(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_punctuation(char c) { return c > ' ' && c < 0x7f && !is_word(c); }

// ECMAScript's line terminators, which `.` does not match: LF, CR, and U+2028/U+2029 as UTF-8.
bool has_line_terminator(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') return true;
    if (c == '\xe2' && i + 2 < text.size() && text[i + 1] == '\x80' && (text[i + 2] == '\xa8' || text[i + 2] == '\xa9'))
      return true;
  }
  return false;
}

// Reads the pattern left to right; each step either consumes what it expects or notes where not.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool take(std::string_view expected) {
    if (!text_.substr(at_).starts_with(expected)) return false;
    at_ += expected.size();
    return true;
  }
  bool at_end() const { return at_ == text_.size(); }
  std::size_t position() const { return at_; }
  // A literal character: a letter, digit or punctuation that is no operator, or `\` and punctuation.
  std::optional<char> literal() {
    if (at_ >= text_.size()) return std::nullopt;
    const char c = text_[at_];
    if (c == '\\' && at_ + 1 < text_.size() && is_punctuation(text_[at_ + 1])) {
      at_ += 2;
      return text_[at_ - 1];
    }
    if (is_word(c) || (is_punctuation(c) && kOperators.find(c) == std::string_view::npos)) {
      ++at_;
      return c;
    }
    return std::nullopt;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

Result<OpenPattern> OpenPattern::parse(std::string_view pattern) {
  Reader in(pattern);
  auto refuse = [&](std::string_view what) {
    return fail(fill(kPatternNotUnderstood, {pattern, what, std::to_string(in.position())}));
  };
  OpenPattern out;
  if (!in.take("^(")) return refuse("expected `^(`");
  do {
    if (!in.take("(")) return refuse("expected `(` opening an alternative");
    Alternative alternative{{}, Tail::Anything};
    for (;;) {
      if (in.take("\\w+)")) {
        alternative.tail = Tail::Word;
        break;
      }
      if (in.take(".*)")) break;
      auto c = in.literal();
      if (!c) return refuse("expected a literal character, `\\w+)` or `.*)`");
      alternative.literals.push_back({*c, in.take("?")});
    }
    out.alternatives_.push_back(std::move(alternative));
  } while (in.take("|"));
  if (!in.take(").*") || !in.at_end()) return refuse("expected `).*` closing the pattern");
  return out;
}

bool OpenPattern::starts(const Alternative& alternative, std::string_view address) const {
  // Literals may be optional, so several of them can be reached after the same character: follow
  // every one at once. At most as many characters are read as there are literals.
  const auto& items = alternative.literals;
  std::vector<bool> reached(items.size() + 1, false), next(items.size() + 1);
  auto close = [&](std::vector<bool>& states) {  // an optional literal may be passed by
    for (std::size_t i = 0; i < items.size(); ++i)
      if (states[i] && items[i].optional) states[i + 1] = true;
  };
  reached[0] = true;
  close(reached);
  for (std::size_t at = 0;; ++at) {
    if (reached[items.size()]) {
      if (alternative.tail == Tail::Anything) return true;
      if (at < address.size() && is_word(address[at])) return true;
    }
    if (at >= address.size() || at >= items.size()) return false;
    std::fill(next.begin(), next.end(), false);
    bool any = false;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (reached[i] && items[i].c == address[at]) next[i + 1] = any = true;
    if (!any) return false;
    close(next);
    reached.swap(next);
  }
}

bool OpenPattern::matches(std::string_view address) const {
  if (has_line_terminator(address)) return false;
  for (const auto& alternative : alternatives_)
    if (starts(alternative, address)) return true;
  return false;
}

}  // namespace zuvo::runtime
