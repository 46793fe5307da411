/*
 * Walks the SVG text with a single cursor, pos_, without building a tree. scan_body picks a step
 * for each piece of markup: the doctype step records entity values, later references are priced
 * from them, and start and end tags keep the depth that tells whether character data is inside
 * text. Steps add to running totals and return a failure once a limit is passed, while stop_ ends
 * the scan without one. systemLanguage edits are only noted during the walk; run applies them to a
 * copy at the end, so their offsets refer to the original text.
 */
#include "clipboard/render/prescan.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <vector>

#include "clipboard/render/limits.hpp"

namespace zuvo::clipboard {
namespace {

// The same words load_svg puts before the XML reader's message, so both kinds of refusal read
// alike.
constexpr std::string_view kCause = "SVG data parsing failed cause ";
// Never a user's language, so librsvg evaluates the test as false under any locale.
constexpr std::string_view kNoLanguage = "x-zuvo-none";
// libxml2 refuses deeper entity nesting itself; the bound keeps our recursion shallow.
constexpr int kMaxEntityNesting = 40;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_name_char(char c) {
  return !is_space(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'' && c != ';' &&
         c != '&' && c != '%' && c != '[' && c != ']';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view local_name(std::string_view name) {
  const auto colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A number at the start of a length ("0", "-3px", "+0.0e1%"); nullopt for "auto" and the like.
std::optional<double> leading_number(std::string_view value) {
  value = trim(value);
  // from_chars takes a minus sign but not a plus.
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  double number = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (ec != std::errc{}) return std::nullopt;
  return number;
}

// The test the SVG language switch makes against the user language "en": a listed tag equal to
// it, or one whose primary subtag is.
bool matches_english(std::string_view list) {
  while (!list.empty()) {
    const auto comma = list.find(',');
    const auto tag = trim(list.substr(0, comma));
    // Without a dash find gives npos and the whole tag is compared: "en-GB" matches, "eng" does
    // not.
    if (tag == "en" || tag.substr(0, tag.find('-')) == "en") return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// A declared entity: value is a view into the scanned text, expanded is its size once worked out,
// and expanding is set while it is being measured, which is how a cycle shows.
struct Entity {
  std::string_view value;
  std::optional<std::uint64_t> expanded;
  bool expanding = false;
};

struct Replacement {
  std::size_t offset;
  std::size_t length;
  std::string_view text;
};

// Thrown nowhere: every step answers Status, and `stop` ends the scan where the XML reader will
// fail anyway, so nothing after it is parsed.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  Result<ScannedSvg> run() {
    if (text_.size() > limits::kMaxInputBytes)
      return fail(std::string(kCause) + "the document is larger than " + std::to_string(limits::kMaxInputBytes) +
                  " bytes");
    if (auto scanned = scan_body(); !scanned) return fail(scanned.error());
    ScannedSvg result;
    // Left empty when nothing was edited, which tells the caller to parse its own text.
    if (!replacements_.empty()) result.rewritten = apply_replacements();
    return result;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool stop_ = false;
  std::map<std::string, Entity, std::less<>> entities_;
  std::uint64_t expansion_ = 0;
  std::uint64_t text_bytes_ = 0;
  std::uint64_t text_run_bytes_ = 0;  // since the last tag: librsvg lays that out as one piece
  std::size_t elements_ = 0;
  std::size_t depth_ = 0;
  std::size_t text_depth_ = 0;  // depth of the outermost open <text>, 0 outside text
  bool seen_root_ = false;
  std::vector<Replacement> replacements_;

  bool at(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
  // With a text element opened at depth 2, a child at depth 3 still counts as inside.
  bool in_text() const { return text_depth_ != 0 && depth_ >= text_depth_; }
  void skip_spaces() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
  }
  std::string_view read_name() {
    const auto start = pos_;
    while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // Moves past `terminator`; at the end of the text the scan stops.
  void skip_past(std::string_view terminator) {
    const auto found = text_.find(terminator, pos_);
    if (found == std::string_view::npos) {
      stop_ = true;
      pos_ = text_.size();
    } else {
      pos_ = found + terminator.size();
    }
  }
  // The quoted string at pos_, quotes excluded; nullopt (and a stop) when there is none.
  std::optional<std::string_view> read_quoted() {
    if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) {
      stop_ = true;
      return std::nullopt;
    }
    const char quote = text_[pos_];
    const auto end = text_.find(quote, pos_ + 1);
    if (end == std::string_view::npos) {
      stop_ = true;
      return std::nullopt;
    }
    const auto value = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    return value;
  }

  static Status refuse(std::string_view why) { return fail(std::string(kCause) + std::string(why)); }

  Status add_expansion(std::uint64_t bytes) {
    // The sum is clamped to one past the limit: enough to trip the test below, with no room to
    // wrap round.
    expansion_ = std::min(expansion_ + bytes, limits::kMaxEntityExpansionBytes + 1);
    if (expansion_ > limits::kMaxEntityExpansionBytes)
      return refuse("entities expand to more than " + std::to_string(limits::kMaxEntityExpansionBytes) + " bytes");
    return {};
  }

  Status add_text(std::uint64_t bytes) {
    if (!in_text()) return {};
    text_bytes_ = std::min(text_bytes_ + bytes, limits::kMaxTextBytes + 1);
    text_run_bytes_ = std::min(text_run_bytes_ + bytes, limits::kMaxTextBytes + 1);
    if (text_run_bytes_ > limits::kMaxTextRunBytes)
      return refuse("a text node is longer than " + std::to_string(limits::kMaxTextRunBytes) + " bytes");
    if (text_bytes_ > limits::kMaxTextBytes)
      return refuse("text is longer than " + std::to_string(limits::kMaxTextBytes) + " bytes");
    return {};
  }

  // Bytes that one reference to `name` stands for; 0 for names the XML reader will reject.
  Result<std::uint64_t> expanded_size(std::string_view name, int nesting) {
    const auto found = entities_.find(name);
    if (found == entities_.end()) return 0;
    Entity& entity = found->second;
    // The result is kept, so a chain of entities that each repeat the next is measured once per
    // entity. For a = "xx&b;&#65;" with b = "yyy" the total is 2 + 3 + 4 = 9.
    if (entity.expanded) return *entity.expanded;
    if (entity.expanding || nesting > kMaxEntityNesting)
      return fail(std::string(kCause) + "entity '" + std::string(name) + "' refers to itself or nests too deeply");
    entity.expanding = true;
    std::uint64_t total = 0;
    std::string_view rest = entity.value;
    while (!rest.empty()) {
      const auto amp = rest.find('&');
      total += std::min(amp, rest.size());
      if (amp == std::string_view::npos) break;
      const auto semicolon = rest.find(';', amp);
      if (semicolon == std::string_view::npos) break;
      const auto child = rest.substr(amp + 1, semicolon - amp - 1);
      if (!child.empty() && child.front() == '#') {
        // A character reference is taken at the longest UTF-8 form, 4 bytes.
        total += 4;
      } else {
        const auto size = expanded_size(child, nesting + 1);
        // expanding stays set here; the failure ends the whole scan, so it is not consulted again.
        if (!size) return size;
        total = std::min(total + *size, limits::kMaxEntityExpansionBytes + 1);
      }
      rest.remove_prefix(semicolon + 1);
    }
    entity.expanding = false;
    entity.expanded = total;
    return total;
  }

  // `&name;` at pos_: what it adds to the document, counted against the bounds.
  Status scan_reference(bool in_attribute) {
    const auto semicolon = text_.find(';', pos_);
    if (semicolon == std::string_view::npos) {
      stop_ = true;
      return {};
    }
    const auto name = text_.substr(pos_ + 1, semicolon - pos_ - 1);
    pos_ = semicolon + 1;
    if (!name.empty() && name.front() == '#') return in_attribute ? Status{} : add_text(1);
    const auto size = expanded_size(name, 0);
    if (!size) return fail(size.error());
    // A reference is charged in full even outside text: a 1,000-byte entity used 50 times costs
    // 50,000.
    if (auto added = add_expansion(*size); !added) return added;
    return in_attribute ? Status{} : add_text(*size);
  }

  Status scan_entity_declaration() {
    skip_spaces();
    if (at("%")) return refuse("parameter entities are not allowed");
    const auto name = read_name();
    skip_spaces();
    if (at("SYSTEM") || at("PUBLIC")) return refuse("external entities are not allowed");
    const auto value = read_quoted();
    if (!value) return {};
    // In an entity value a bare '%' starts a parameter entity reference, so even "50%" is refused.
    if (value->find('%') != std::string_view::npos) return refuse("parameter entities are not allowed");
    // XML binds a name to its first declaration, and try_emplace likewise keeps the first and
    // ignores repeats.
    entities_.try_emplace(std::string(name), Entity{*value, std::nullopt, false});
    skip_past(">");
    return {};
  }

  // Element, attribute-list and notation declarations: attribute defaults could carry entity
  // references into every element, so those are refused.
  Status scan_other_declaration() {
    while (pos_ < text_.size() && text_[pos_] != '>') {
      const char c = text_[pos_];
      if (c == '&' || c == '%') return refuse("entity references in declarations are not allowed");
      // Quoted strings are read whole, so a '>' inside one does not end the declaration.
      if (c == '"' || c == '\'') {
        const auto quoted = read_quoted();
        if (!quoted) return {};
        if (quoted->find_first_of("&%") != std::string_view::npos)
          return refuse("entity references in declarations are not allowed");
        continue;
      }
      ++pos_;
    }
    skip_past(">");
    return {};
  }

  Status scan_doctype() {
    pos_ += std::string_view("<!DOCTYPE").size();
    // Steps over the name and any external identifier; quoted parts are read whole, so a '[' or
    // '>' in them is not taken for markup.
    while (pos_ < text_.size() && text_[pos_] != '[' && text_[pos_] != '>') {
      if (text_[pos_] == '"' || text_[pos_] == '\'') {
        if (!read_quoted()) return {};
      } else {
        ++pos_;
      }
    }
    if (at(">")) {
      ++pos_;
      return {};
    }
    ++pos_;  // '['
    while (!stop_) {
      skip_spaces();
      // This test must come first: after a doctype cut off before '[', pos_ is one past the end
      // and substr in at() would throw.
      if (pos_ >= text_.size()) {
        stop_ = true;
      } else if (at("]")) {
        skip_past(">");
        return {};
      } else if (at("<!--")) {
        skip_past("-->");
      } else if (at("<?")) {
        skip_past("?>");
      } else if (at("<!ENTITY")) {
        pos_ += std::string_view("<!ENTITY").size();
        if (auto declared = scan_entity_declaration(); !declared) return declared;
      } else if (at("<!")) {
        if (auto declared = scan_other_declaration(); !declared) return declared;
      } else if (at("%")) {
        return refuse("parameter entities are not allowed");
      } else {
        stop_ = true;
      }
    }
    return {};
  }

  Status check_root_size(std::string_view attribute, std::string_view value) {
    if (attribute != "width" && attribute != "height") return {};
    // Only a readable number of zero or less is refused; "auto" gives nullopt and is left to
    // load_svg.
    const auto number = leading_number(value);
    if (number && *number <= 0) return fail("SVG has an invalid size");
    return {};
  }

  void settle_language(std::size_t attribute_start, std::size_t value_start, std::string_view value) {
    // An absent attribute passes the test, so a match is cut from its name through the closing
    // quote, where pos_ stands. Otherwise only the value changes: in systemLanguage="fr" the two
    // bytes fr become kNoLanguage.
    if (matches_english(value))
      replacements_.push_back({attribute_start, pos_ - attribute_start, {}});
    else
      replacements_.push_back({value_start, value.size(), kNoLanguage});
  }

  Status scan_attribute_value(std::string_view value) {
    // The value has already been consumed, so pos_ stays put. References here count towards entity
    // expansion but not towards text; an '&' without a ';' is left for the XML reader.
    for (auto amp = value.find('&'); amp != std::string_view::npos; amp = value.find('&', amp + 1)) {
      const auto semicolon = value.find(';', amp);
      if (semicolon == std::string_view::npos) break;
      const auto name = value.substr(amp + 1, semicolon - amp - 1);
      if (name.empty() || name.front() == '#') continue;
      const auto size = expanded_size(name, 0);
      if (!size) return fail(size.error());
      if (auto added = add_expansion(*size); !added) return added;
    }
    return {};
  }

  Status scan_start_tag() {
    ++pos_;  // '<'
    text_run_bytes_ = 0;
    if (++elements_ > limits::kMaxElements) return fail("the maximum number of SVG elements has been reached");
    const auto name = read_name();
    const bool root = !seen_root_;
    seen_root_ = true;
    while (true) {
      skip_spaces();
      if (pos_ >= text_.size()) {
        stop_ = true;
        return {};
      }
      if (at("/>")) {
        // No content follows, so neither depth_ nor text_depth_ changes.
        pos_ += 2;
        return {};
      }
      if (at(">")) {
        ++pos_;
        ++depth_;
        // Set after the increment, and only for the outermost one, so a nested text element cannot
        // end the state early.
        if (local_name(name) == "text" && text_depth_ == 0) text_depth_ = depth_;
        return {};
      }
      const auto attribute_start = pos_;
      const auto attribute = read_name();
      skip_spaces();
      // Also guards against a loop without progress: a stray '/' reads as an empty name and leaves
      // pos_ where it was.
      if (attribute.empty() || !at("=")) {
        stop_ = true;
        return {};
      }
      ++pos_;
      skip_spaces();
      const auto value_start = pos_ + 1;
      const auto value = read_quoted();
      if (!value) return {};
      if (auto scanned = scan_attribute_value(*value); !scanned) return scanned;
      if (root)
        if (auto sized = check_root_size(attribute, *value); !sized) return sized;
      if (attribute == "systemLanguage") settle_language(attribute_start, value_start, *value);
    }
  }

  void scan_end_tag() {
    text_run_bytes_ = 0;
    skip_past(">");
    // A surplus end tag must not wrap the unsigned depth.
    if (depth_ == 0) return;
    // Compared before the decrement, as text_depth_ holds the depth inside the element.
    if (depth_ == text_depth_) text_depth_ = 0;
    --depth_;
  }

  Status scan_body() {
    while (!stop_ && pos_ < text_.size()) {
      const auto next = text_.find_first_of("<&", pos_);
      const auto end = next == std::string_view::npos ? text_.size() : next;
      if (auto added = add_text(end - pos_); !added) return added;
      pos_ = end;
      if (pos_ >= text_.size()) break;
      Status step;
      if (text_[pos_] == '&') {
        step = scan_reference(false);
        if (!step) return step;
        continue;
      }
      if (at("<!--")) {
        skip_past("-->");
      } else if (at("<?")) {
        skip_past("?>");
      } else if (at("<![CDATA[")) {
        const auto start = pos_;
        skip_past("]]>");
        // The 12 bytes of the markers count too, so a section holding ab adds 14.
        step = add_text(pos_ - start);
      } else if (at("<!DOCTYPE")) {
        // A doctype is not allowed after the first element, so the XML reader will fail here.
        if (seen_root_) break;
        step = scan_doctype();
      } else if (at("</")) {
        scan_end_tag();
      } else if (at("<!")) {
        break;
      } else {
        step = scan_start_tag();
      }
      if (!step) return step;
    }
    // Reached after a stop or break as well: a scan cut short is no failure here.
    return {};
  }

  std::string apply_replacements() const {
    std::string out;
    out.reserve(text_.size());
    std::size_t copied = 0;
    // Entries are in ascending order and do not overlap, since the cursor only moves forward; text
    // between them is copied as is. With an edit at offset 3 of length 19, bytes 0 to 2 are copied
    // and copying resumes at 22.
    for (const auto& replacement : replacements_) {
      out.append(text_.substr(copied, replacement.offset - copied));
      out.append(replacement.text);
      copied = replacement.offset + replacement.length;
    }
    out.append(text_.substr(copied));
    return out;
  }
};

}  // namespace

// The result owns its string, so no view into svg outlives the call.
Result<ScannedSvg> prescan_svg(std::string_view svg) { return Scanner(svg).run(); }

}  // namespace zuvo::clipboard
