#pragma once
// Registers the application's URL schemes and tells subscribers which addresses the system opened
// it with, each normalised to its WHATWG serialisation.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/plugin.hpp"

namespace zuvo::runtime {

class DeepLinkPlugin final : public Plugin {
 public:
  // Each notification's payload is a JSON array of address strings.
  using Subscriber = std::function<void(const Json& urls)>;

  std::string_view name() const override { return "deep-link"; }
  Status initialize(App& app, const Json& settings) override;
  bool invoke(App& app, std::string_view command, Invoke& call) override;

  const std::vector<std::string>& schemes() const { return schemes_; }
  void on_open_url(Subscriber subscriber) { subscribers_.push_back(std::move(subscriber)); }
  // The system opened the application with these addresses (UI thread). Addresses that are not
  // URLs are dropped; a notification left with none is not sent.
  void deliver(const std::vector<std::string>& raw_urls);
  const std::optional<Json>& current() const { return current_; }

 private:
  std::vector<std::string> schemes_;
  std::vector<Subscriber> subscribers_;
  std::optional<Json> current_;
};

}  // namespace zuvo::runtime
