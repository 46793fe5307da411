#include "command.hpp"

namespace zuvoctl {

int run_url(std::span<const std::string_view> args);
int run_deep_link(std::span<const std::string_view> args);
int run_render_svg(std::span<const std::string_view> args);
int run_update(std::span<const std::string_view> args);
int run_release(std::span<const std::string_view> args);

std::span<const Command> commands() {
  static constexpr Command table[] = {
      {"url", "INPUT [BASE]", "parse INPUT (against BASE) as a URL and print its parts as JSON", run_url},
      {"deep-link", "URL...", "print what the app prints and emits when opened with these links", run_deep_link},
      {"render-svg", "IN.svg OUT.png OUT.pdf", "render an SVG logo to the PNG and PDF the clipboard copies",
       run_render_svg},
#ifdef ZUVO_DEV_BUILD
      {"update", "check [--endpoint URL] [--version V] [--ca FILE] | verify|install-local --pubkey B64 --signature B64 PACKAGE [LOCATION]",
#else
      {"update", "check [--endpoint URL] [--version V] | verify|install-local --pubkey B64 --signature B64 PACKAGE [LOCATION]",
#endif
       "check: ask the update endpoint like the app does (defaults: this build's endpoint and version); verify: check a "
       "package's signature as the updater does (install-local: then install it at LOCATION)",
       run_update},
      {"release", "publish BUNDLE_DIR --secret-key FILE --version V --url URL [--notes TEXT] [--pub-date RFC3339] OUT_DIR",
       "pack and sign a bundle folder and write the update manifests (key password: $ZUVO_RELEASE_KEY_PASSWORD)",
       run_release},
  };
  return table;
}

}  // namespace zuvoctl
