#pragma once
// URL records as the WHATWG URL Standard defines them: parsing against an optional base,
// serialisation, and the URL API's accessors (href, origin, protocol, ...).
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::url {

namespace detail {
class Parser;
}

// An origin: the (scheme, host, port) tuple of special URLs, or an opaque origin.
struct Origin {
  bool opaque = true;
  std::string scheme;
  std::string host;  // serialised
  std::optional<uint16_t> port;

  // "scheme://host[:port]", or "null" for an opaque origin.
  std::string serialize() const;
  // Same origin: tuples compare field by field; an opaque origin is equal to nothing.
  bool same_as(const Origin& other) const;
};

class Url {
 public:
  // The URL API's accessors, with its exact output.
  std::string href() const;
  std::string origin() const;
  std::string protocol() const;  // scheme followed by ":"
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  std::string host() const;  // hostname, then ":port" when the port is not the default
  std::string hostname() const;
  std::string port() const;
  std::string pathname() const;
  std::string search() const;  // "" or "?query"
  std::string hash() const;    // "" or "#fragment"

  // The record itself.
  const std::string& scheme() const { return scheme_; }
  bool is_special() const;
  bool has_host() const { return host_.has_value(); }
  std::optional<uint16_t> port_number() const { return port_; }
  bool has_opaque_path() const { return opaque_path_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }
  Origin origin_tuple() const;

  friend bool operator==(const Url&, const Url&) = default;

 private:
  friend class detail::Parser;

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<std::string> host_;  // serialised host; empty for "file:///..."
  std::optional<uint16_t> port_;     // never the scheme's default port
  std::string path_;                 // "/seg/seg" form, or the opaque path itself
  bool opaque_path_ = false;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// Parses input against base. The error is a short text such as "invalid URL: missing scheme".
std::expected<Url, std::string> parse(std::string_view input, const Url* base = nullptr);

// The serialised origin of input (parsed without a base), e.g. "https://example.com:8443".
std::expected<std::string, std::string> origin_of(std::string_view input);

// 80 for "http", 443 for "https" and "wss", 80 for "ws", 21 for "ftp"; none otherwise.
std::optional<uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

}  // namespace zuvo::url
