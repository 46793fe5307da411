/*
 * Turns the URLs the system opened the application with into one log line and one event, without
 * printing or emitting either. The JSON entry point only checks shapes and hands strings on. The
 * serialised first link then decides between the callback event, with its query as an object, and
 * the plain event, with the link's text.
 */
#include "main/deep_link.hpp"

#include <map>
#include <vector>

#include "main/events.hpp"
#include "url/form_urlencoded.hpp"
#include "url/url.hpp"

namespace zuvo::app {
namespace {

// The serialised link without its "?query" and "#fragment".
std::string without_query_or_fragment(const url::Url& link) {
  std::string text = link.href();
  std::size_t cut = 0;
  // The 1 counts the "?" or "#", which the getters leave out: "?x=1#y" cuts 4 + 2 = 6.
  if (link.query()) cut += 1 + link.query()->size();
  if (link.fragment()) cut += 1 + link.fragment()->size();
  text.resize(text.size() - cut);
  return text;
}

// Later pairs replace earlier ones; the object's members come out sorted by name, byte order.
Json callback_parameters(const url::Url& link) {
  std::map<std::string, std::string> params;
  // With "b=2&a=1&b=3" the result is {"a": "1", "b": "3"}.
  if (link.query())
    for (auto& [name, value] : url::parse_form_urlencoded(*link.query())) params.insert_or_assign(name, value);
  Json object = Json::object();
  for (auto& [name, value] : params) object[name] = std::move(value);
  return object;
}

}  // namespace

std::optional<DeepLinkOutcome> render_deep_link(std::span<const std::string> urls) {
  std::vector<url::Url> links;
  // All links are parsed before the first is used, so a bad second link discards a good first one.
  for (const auto& text : urls) {
    auto link = url::parse(text);
    if (!link) return std::nullopt;
    links.push_back(std::move(*link));
  }
  if (links.empty()) return std::nullopt;
  const url::Url& link = links.front();
  const std::string text = link.href();

  DeepLinkOutcome out;
  out.line = std::string(kDeepLinkReceived) + without_query_or_fragment(link);
  if (text.starts_with(kAuthCallbackPrefix))
    out.event = {std::string(events::kAuthCallback), callback_parameters(link)};
  else
    out.event = {std::string(events::kDeepLink), text};
  return out;
}

std::optional<DeepLinkOutcome> render_deep_link_notification(const Json& notification) {
  if (!notification.is_array()) return std::nullopt;
  std::vector<std::string> urls;
  for (const Json& element : notification) {
    if (!element.is_string()) return std::nullopt;
    urls.push_back(element.get<std::string>());
  }
  return render_deep_link(std::span<const std::string>(urls));
}

}  // namespace zuvo::app
