#include "command.hpp"

namespace zuvoctl {

int run_url(std::span<const std::string_view> args);
int run_deep_link(std::span<const std::string_view> args);
int run_render_svg(std::span<const std::string_view> args);
int run_update(std::span<const std::string_view> args);

std::span<const Command> commands() {
  static constexpr Command table[] = {
      {"url", "INPUT [BASE]", "parse INPUT (against BASE) as a URL and print its parts as JSON", run_url},
      {"deep-link", "URL...", "print what the app prints and emits when opened with these links", run_deep_link},
      {"render-svg", "IN.svg OUT.png OUT.pdf", "render an SVG logo to the PNG and PDF the clipboard copies",
       run_render_svg},
#ifdef ZUVO_DEV_BUILD
      {"update", "check [--endpoint URL] [--version V] [--ca FILE]",
       "ask the update endpoint like the app does (defaults: this build's endpoint and version)", run_update},
#else
      {"update", "check [--endpoint URL] [--version V]",
       "ask the update endpoint like the app does (defaults: this build's endpoint and version)", run_update},
#endif
  };
  return table;
}

}  // namespace zuvoctl
