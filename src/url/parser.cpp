// The basic URL parser of the WHATWG URL Standard, without state overrides (no setters).
// It works on UTF-8 bytes: every decision is made on ASCII characters and every
// percent-encode set contains all non-ASCII bytes, so this equals the code-point version.
// Path segments, queries and fragments are scanned to their end and encoded in one go.
#include <string>

#include "url/host.hpp"
#include "url/percent_encode.hpp"
#include "url/url.hpp"
#include "url/utf8.hpp"

namespace zuvo::url::detail {

namespace {

constexpr int kEof = -1;

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_scheme_char(int c) { return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.'; }
char lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool is_single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }

bool is_double_dot(std::string_view s) {
  if (s.size() == 2) return s == "..";
  if (s.size() == 4) {
    const auto dot_escape = [](std::string_view t) { return t == "%2e" || t == "%2E"; };
    return (s[0] == '.' && dot_escape(s.substr(1))) || (dot_escape(s.substr(0, 3)) && s[3] == '.');
  }
  if (s.size() == 6) {
    const auto dot_escape = [](std::string_view t) { return t == "%2e" || t == "%2E"; };
    return dot_escape(s.substr(0, 3)) && dot_escape(s.substr(3));
  }
  return false;
}

// Strips leading and trailing C0 controls and spaces and drops tabs and newlines; the
// result is a view of input unless something had to be removed from its middle.
std::string_view preprocess(std::string_view input, std::string& storage) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  // Branch-free reductions, so the compiler can vectorise this scan of every input byte.
  unsigned char high_bits = 0;
  unsigned tabs_and_newlines = 0;
  for (char ch : input) {
    const auto c = static_cast<unsigned char>(ch);
    high_bits |= c;
    tabs_and_newlines += static_cast<unsigned>((c == '\t') | (c == '\n') | (c == '\r'));
  }
  const bool has_tab_or_newline = tabs_and_newlines != 0;
  const bool has_non_ascii = (high_bits & 0x80) != 0;
  if (!has_tab_or_newline && (!has_non_ascii || is_valid_utf8(input))) return input;
  std::string cleaned;
  cleaned.reserve(input.size());
  for (char c : input)
    if (c != '\t' && c != '\n' && c != '\r') cleaned.push_back(c);
  storage = has_non_ascii ? utf8_sanitize(cleaned) : std::move(cleaned);
  return storage;
}

// Index of the first byte at or after from that ends a URL part: one of stops, or "\\"
// too when backslash_stops. Returns s.size() at the end.
template <char... Stops>
std::ptrdiff_t scan_to(std::string_view s, std::ptrdiff_t from, bool backslash_stops) {
  const char* const begin = s.data();
  const char* const end = begin + s.size();
  for (const char* q = begin + from; q < end; ++q) {
    const char c = *q;
    if (((c == Stops) || ...) || (backslash_stops && c == '\\')) return q - begin;
  }
  return static_cast<std::ptrdiff_t>(s.size());
}

enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

}  // namespace

class Parser {
 public:
  static std::expected<Url, std::string> run(std::string_view raw, const Url* base);

 private:
  static void shorten_path(Url& url) {
    if (url.scheme_ == "file" && url.path_.size() == 3 && is_alpha(url.path_[1]) && url.path_[2] == ':') return;
    if (!url.path_.empty()) url.path_.resize(url.path_.rfind('/'));
  }
  static std::string_view first_segment(const Url& url) {
    if (url.path_.empty()) return {};
    const size_t end = url.path_.find('/', 1);
    return std::string_view(url.path_).substr(0, end);  // with its leading "/"
  }
};

std::expected<Url, std::string> Parser::run(std::string_view raw, const Url* base) {
  std::string storage;
  const std::string_view s = preprocess(raw, storage);
  const auto n = static_cast<std::ptrdiff_t>(s.size());
  const auto at = [&](std::ptrdiff_t k) -> int {
    return k >= 0 && k < n ? static_cast<unsigned char>(s[static_cast<size_t>(k)]) : kEof;
  };
  const auto rest = [&](std::ptrdiff_t k) { return k + 1 <= n ? s.substr(static_cast<size_t>(k + 1)) : std::string_view{}; };
  const auto from = [&](std::ptrdiff_t k) { return k <= n ? s.substr(static_cast<size_t>(k)) : std::string_view{}; };
  const auto fail = [](const char* why) { return std::unexpected(std::string("invalid URL: ") + why); };

  Url url;
  State state = State::scheme_start;
  bool special = false;
  bool is_file = false;
  std::string buffer;  // scheme, or the file host kept for the drive-letter quirk
  std::ptrdiff_t p = 0;

  const auto begin_query = [&](State& st) {
    url.query_.emplace();
    st = State::query;
  };
  const auto begin_fragment = [&](State& st) {
    url.fragment_.emplace();
    st = State::fragment;
  };
  const auto copy_authority = [&](const Url& from_url) {
    url.username_ = from_url.username_;
    url.password_ = from_url.password_;
    url.host_ = from_url.host_;
    url.port_ = from_url.port_;
  };

  for (;;) {
    const int c = at(p);
    switch (state) {
      case State::scheme_start:
        if (is_alpha(c)) {
          buffer.push_back(lower(c));
          state = State::scheme;
        } else {
          state = State::no_scheme;
          --p;
        }
        break;

      case State::scheme:
        if (is_scheme_char(c)) {
          std::ptrdiff_t end = p + 1;
          while (end < n && is_scheme_char(static_cast<unsigned char>(s[static_cast<size_t>(end)]))) ++end;
          for (std::ptrdiff_t k = p; k < end; ++k) buffer.push_back(lower(static_cast<unsigned char>(s[static_cast<size_t>(k)])));
          p = end - 1;
        } else if (c == ':') {
          url.scheme_ = std::move(buffer);
          buffer.clear();
          special = is_special_scheme(url.scheme_);
          is_file = url.scheme_ == "file";
          if (is_file) {
            state = State::file;
          } else if (special && base && base->scheme_ == url.scheme_) {
            state = State::special_relative_or_authority;
          } else if (special) {
            state = State::special_authority_slashes;
          } else if (rest(p).starts_with('/')) {
            state = State::path_or_authority;
            ++p;
          } else {
            url.opaque_path_ = true;
            state = State::opaque_path;
          }
        } else {
          buffer.clear();
          state = State::no_scheme;
          p = -1;
        }
        break;

      case State::no_scheme:
        if (!base) return fail("missing scheme");
        if (base->opaque_path_ && c != '#') return fail("relative URL against a base that cannot be a base");
        if (base->opaque_path_) {
          url.scheme_ = base->scheme_;
          special = is_special_scheme(url.scheme_);
          url.path_ = base->path_;
          url.opaque_path_ = true;
          url.query_ = base->query_;
          begin_fragment(state);
        } else {
          state = base->scheme_ == "file" ? State::file : State::relative;
          --p;
        }
        break;

      case State::special_relative_or_authority:
        if (c == '/' && rest(p).starts_with('/')) {
          state = State::special_authority_ignore_slashes;
          ++p;
        } else {
          state = State::relative;
          --p;
        }
        break;

      case State::path_or_authority:
        if (c == '/') {
          state = State::authority;
        } else {
          state = State::path;
          --p;
        }
        break;

      case State::relative:
        url.scheme_ = base->scheme_;
        special = is_special_scheme(url.scheme_);
        is_file = false;
        if (c == '/' || (special && c == '\\')) {
          state = State::relative_slash;
        } else {
          copy_authority(*base);
          url.path_ = base->path_;
          url.query_ = base->query_;
          if (c == '?') {
            begin_query(state);
          } else if (c == '#') {
            begin_fragment(state);
          } else if (c != kEof) {
            url.query_.reset();
            shorten_path(url);
            state = State::path;
            --p;
          }
        }
        break;

      case State::relative_slash:
        if (special && (c == '/' || c == '\\')) {
          state = State::special_authority_ignore_slashes;
        } else if (c == '/') {
          state = State::authority;
        } else {
          copy_authority(*base);
          state = State::path;
          --p;
        }
        break;

      case State::special_authority_slashes:
        if (c == '/' && rest(p).starts_with('/')) {
          ++p;
        } else {
          --p;
        }
        state = State::special_authority_ignore_slashes;
        break;

      case State::special_authority_ignore_slashes:
        if (c != '/' && c != '\\') {
          state = State::authority;
          --p;
        }
        break;

      case State::authority: {
        // The authority runs to the first of / ? # (and \ when special); credentials end at
        // its last "@", and any earlier "@" is part of them (percent-encoded).
        const std::ptrdiff_t end = scan_to<'/', '?', '#'>(s, p, special);
        const std::string_view authority = s.substr(static_cast<size_t>(p), static_cast<size_t>(end - p));
        const size_t at_sign = authority.rfind('@');
        if (at_sign != std::string_view::npos) {
          if (at_sign + 1 == authority.size()) return fail("missing host");
          const std::string_view credentials = authority.substr(0, at_sign);
          const size_t colon = credentials.find(':');
          append_encoded(url.username_, credentials.substr(0, colon), EncodeSet::userinfo);
          if (colon != std::string_view::npos)
            append_encoded(url.password_, credentials.substr(colon + 1), EncodeSet::userinfo);
          p += static_cast<std::ptrdiff_t>(at_sign) + 1;
        }
        // Host, then an optional port; a ":" inside brackets belongs to an IPv6 address.
        std::ptrdiff_t host_end = p;
        bool inside_brackets = false;
        for (; host_end < end; ++host_end) {
          const char d = s[static_cast<size_t>(host_end)];
          if (d == ':' && !inside_brackets) break;
          if (d == '[') inside_brackets = true;
          if (d == ']') inside_brackets = false;
        }
        const std::string_view host_text = s.substr(static_cast<size_t>(p), static_cast<size_t>(host_end - p));
        if (host_end < end) {
          if (host_text.empty()) return fail("missing host");
        } else if (special && host_text.empty()) {
          return fail("missing host");
        }
        auto host = parse_host(host_text, !special);
        if (!host) return fail(host.error().c_str());
        url.host_ = std::move(*host);
        if (host_end < end) {
          uint32_t port = 0;
          bool any = false;
          for (std::ptrdiff_t k = host_end + 1; k < end; ++k) {
            const int d = at(k);
            if (!is_digit(d)) return fail("invalid port");
            port = port * 10 + static_cast<uint32_t>(d - '0');
            if (port > 65535) return fail("port out of range");
            any = true;
          }
          if (any && default_port(url.scheme_) != port) url.port_ = static_cast<uint16_t>(port);
        }
        p = end;
        state = State::path_start;
        --p;
        break;
      }

      case State::file:
        url.scheme_ = "file";
        special = true;
        is_file = true;
        url.host_.emplace();
        if (c == '/' || c == '\\') {
          state = State::file_slash;
        } else if (base && base->scheme_ == "file") {
          url.host_ = base->host_;
          url.path_ = base->path_;
          url.query_ = base->query_;
          if (c == '?') {
            begin_query(state);
          } else if (c == '#') {
            begin_fragment(state);
          } else if (c != kEof) {
            url.query_.reset();
            if (!starts_with_windows_drive_letter(from(p))) {
              shorten_path(url);
            } else {
              url.path_.clear();
            }
            state = State::path;
            --p;
          }
        } else {
          state = State::path;
          --p;
        }
        break;

      case State::file_slash:
        if (c == '/' || c == '\\') {
          state = State::file_host;
        } else {
          if (base && base->scheme_ == "file") {
            url.host_ = base->host_;
            const std::string_view first = first_segment(*base);
            if (!starts_with_windows_drive_letter(from(p)) && first.size() == 3 && is_alpha(first[1]) && first[2] == ':')
              url.path_ += first;
          }
          state = State::path;
          --p;
        }
        break;

      case State::file_host:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (is_windows_drive_letter(buffer)) {
            state = State::path;  // buffer becomes the first path segment
          } else if (buffer.empty()) {
            url.host_.emplace();
            state = State::path_start;
          } else {
            auto host = parse_host(buffer, false);
            if (!host) return fail(host.error().c_str());
            if (*host == "localhost") host->clear();
            url.host_ = std::move(*host);
            buffer.clear();
            state = State::path_start;
          }
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;

      case State::path_start:
        if (special) {
          state = State::path;
          if (c != '/' && c != '\\') --p;
        } else if (c == '?') {
          begin_query(state);
        } else if (c == '#') {
          begin_fragment(state);
        } else if (c != kEof) {
          state = State::path;
          if (c != '/') --p;
        }
        break;

      case State::path: {
        const std::ptrdiff_t end = scan_to<'/', '?', '#'>(s, p, special);
        std::string_view segment = s.substr(static_cast<size_t>(p), static_cast<size_t>(end - p));
        if (!buffer.empty()) {  // the file host that turned out to be a drive letter
          buffer.append(segment);
          segment = buffer;
        }
        p = end;
        const int t = at(p);
        const bool slash = t == '/' || (special && t == '\\');
        if (is_double_dot(segment)) {
          shorten_path(url);
          if (!slash) url.path_.push_back('/');
        } else if (is_single_dot(segment)) {
          if (!slash) url.path_.push_back('/');
        } else if (is_file && url.path_.empty() && is_windows_drive_letter(segment)) {
          url.path_.push_back('/');
          url.path_.push_back(segment[0]);
          url.path_.push_back(':');
        } else {
          url.path_.push_back('/');
          append_encoded(url.path_, segment, EncodeSet::path);
        }
        buffer.clear();
        if (t == '?') begin_query(state);
        else if (t == '#') begin_fragment(state);
        break;
      }

      case State::opaque_path: {
        const std::ptrdiff_t end = scan_to<'?', '#'>(s, p, false);
        std::string_view segment = s.substr(static_cast<size_t>(p), static_cast<size_t>(end - p));
        // A space right before the query or fragment is encoded, so that removing the query
        // or fragment later cannot leave the path ending in a space (which would not parse
        // back). Spaces at the very end were already stripped with the input's.
        const bool space_before_delimiter = end < n && segment.ends_with(' ');
        if (space_before_delimiter) segment.remove_suffix(1);
        append_encoded(url.path_, segment, EncodeSet::c0_control);
        if (space_before_delimiter) url.path_ += "%20";
        p = end;
        if (at(p) == '?') begin_query(state);
        else if (at(p) == '#') begin_fragment(state);
        break;
      }

      case State::query: {
        const std::ptrdiff_t end = scan_to<'#'>(s, p, false);
        append_encoded(*url.query_, s.substr(static_cast<size_t>(p), static_cast<size_t>(end - p)),
                       special ? EncodeSet::special_query : EncodeSet::query);
        p = end;
        if (at(p) == '#') begin_fragment(state);
        break;
      }

      case State::fragment:
        append_encoded(*url.fragment_, from(p), EncodeSet::fragment);
        p = n;
        break;
    }
    if (p >= n) break;
    ++p;
  }
  return url;
}

}  // namespace zuvo::url::detail

namespace zuvo::url {

std::expected<Url, std::string> parse(std::string_view input, const Url* base) {
  return detail::Parser::run(input, base);
}

}  // namespace zuvo::url
