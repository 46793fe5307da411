/*
 * Gives the configured URL schemes to the host and passes on the addresses the system opens the
 * application with. Each opening runs deliver, which keeps the latest list for get_current before
 * notifying subscribers.
 */
#include "runtime/plugins/deep_link.hpp"

#include "runtime/app.hpp"
#include "runtime/integration.hpp"
#include "url/url.hpp"

namespace zuvo::runtime {

Status DeepLinkPlugin::initialize(App& app, const Json& settings) {
  try {
    if (settings.is_object() && settings.contains("desktop"))
      schemes_ = settings.at("desktop").at("schemes").get<std::vector<std::string>>();
  } catch (const Json::exception& e) {
    return fail(std::string("invalid deep-link settings: ") + e.what());
  }
  auto& integration = app.host().integration();
  integration.url_schemes = schemes_;
  // The callback captures this, so the plugin must outlive its use.
  integration.on_open_urls = [this](std::vector<std::string> urls) { deliver(urls); };
  return {};
}

void DeepLinkPlugin::deliver(const std::vector<std::string>& raw_urls) {
  Json urls = Json::array();
  for (const auto& raw : raw_urls) {
    if (auto parsed = url::parse(raw)) urls.push_back(parsed->href());
  }
  if (urls.empty()) return;
  current_ = urls;
  // Iterates over a copy, so a subscriber may register another without invalidating the loop.
  auto subscribers = subscribers_;
  for (auto& s : subscribers) s(urls);
}

bool DeepLinkPlugin::invoke(App&, std::string_view command, Invoke& call) {
  if (command != "get_current") return false;
  call.responder.resolve(current_ ? *current_ : Json());
  return true;
}

}  // namespace zuvo::runtime
