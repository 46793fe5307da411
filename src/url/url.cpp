/*
 * Writes a parsed URL record back out as text and derives its origin. href() joins the stored
 * components without encoding them again, while the smaller accessors pick out parts. Origins go
 * through origin_tuple(), which fills an Origin or leaves it opaque, and then Origin::serialize();
 * origin_of() runs parse() first and passes its error on.
 */
#include "url/url.hpp"

namespace zuvo::url {

std::optional<uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

bool Url::is_special() const { return is_special_scheme(scheme_); }

std::string Url::href() const {
  std::string out;
  // The 16 covers the separators and port, at most 13 characters: "://", ":", "@", ":65535", "?"
  // and "#".
  out.reserve(scheme_.size() + username_.size() + password_.size() + path_.size() +
              (host_ ? host_->size() : 0) + (query_ ? query_->size() : 0) +
              (fragment_ ? fragment_->size() : 0) + 16);
  out += scheme_;
  out += ':';
  if (host_) {
    out += "//";
    // A password without a username still keeps its colon, giving "//:pw@host".
    if (!username_.empty() || !password_.empty()) {
      out += username_;
      if (!password_.empty()) {
        out += ':';
        out += password_;
      }
      out += '@';
    }
    out += *host_;
    if (port_) {
      out += ':';
      out += std::to_string(*port_);
    }
  } else if (!opaque_path_ && path_.starts_with("//")) {
    // Without the "/." the path's empty first segment would read back as a host.
    out += "/.";
  }
  out += path_;
  if (query_) {
    out += '?';
    out += *query_;
  }
  if (fragment_) {
    out += '#';
    out += *fragment_;
  }
  return out;
}

std::string Url::protocol() const {
  std::string out = scheme_;
  out += ':';
  return out;
}

std::string Url::host() const {
  if (!host_) return "";
  std::string out = *host_;
  if (port_) {
    out += ':';
    out += std::to_string(*port_);
  }
  return out;
}

std::string Url::hostname() const { return host_.value_or(""); }

std::string Url::port() const { return port_ ? std::to_string(*port_) : ""; }

std::string Url::pathname() const { return path_; }

std::string Url::search() const {
  // A present but empty query gives "" here, yet href() still writes its "?".
  if (!query_ || query_->empty()) return "";
  std::string out = "?";
  out += *query_;
  return out;
}

std::string Url::hash() const {
  if (!fragment_ || fragment_->empty()) return "";
  std::string out = "#";
  out += *fragment_;
  return out;
}

Origin Url::origin_tuple() const {
  if (scheme_ == "blob") {
    // A blob URL's origin is that of the URL in its path, when that one is http(s).
    const auto inner = parse(path_);
    // The recursion ends after one level, since the inner scheme is http or https and skips this
    // branch.
    if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https")) return inner->origin_tuple();
    return {};
  }
  // A default Origin is opaque, so file and non-special URLs serialise as "null".
  if (scheme_ == "file" || !is_special()) return {};
  return Origin{false, scheme_, host_.value_or(""), port_};
}

std::string Url::origin() const { return origin_tuple().serialize(); }

std::string Origin::serialize() const {
  if (opaque) return "null";
  std::string out = scheme;
  out += "://";
  out += host;
  if (port) {
    out += ':';
    out += std::to_string(*port);
  }
  return out;
}

bool Origin::same_as(const Origin& other) const {
  // An opaque origin does not even match itself, so comparing serialised "null" strings is no
  // substitute.
  return !opaque && !other.opaque && scheme == other.scheme && host == other.host && port == other.port;
}

std::expected<std::string, std::string> origin_of(std::string_view input) {
  const auto url = parse(input);
  if (!url) return std::unexpected(url.error());
  return url->origin();
}

}  // namespace zuvo::url
