/*
 * Renders endpoint templates with set values and compares whole URLs or error texts. A template
 * goes through the URL parser before its placeholders are filled, so the results show normalised
 * URLs and a parser failure ends the render.
 */
#include <gtest/gtest.h>

#include "updater/check/endpoint.hpp"

namespace zuvo::updater {
namespace {

constexpr std::string_view kAppTemplate = "https://updates.zuvo.example/desktop/updates/{{target}}-{{arch}}/{{current_version}}";

TEST(Endpoint, RendersTemplatesAfterNormalising) {
  struct Row {
    std::string_view url_template;
    std::string_view version;
    std::string_view expected;
  };
  // Normalising lowers the host's case, drops the default port 443 and resolves dot segments: /./
  // vanishes and /../ removes the target, leaving app/x86_64. A plus in the version becomes %2B.
  // An unknown placeholder stays in the path with its braces percent-encoded.
  const Row rows[] = {
      {kAppTemplate, "1.4.0", "https://updates.zuvo.example/desktop/updates/darwin-x86_64/1.4.0"},
      {kAppTemplate, "1.4.0+7", "https://updates.zuvo.example/desktop/updates/darwin-x86_64/1.4.0%2B7"},
      {kAppTemplate, "2.0.0-rc.1+b.2", "https://updates.zuvo.example/desktop/updates/darwin-x86_64/2.0.0-rc.1%2Bb.2"},
      // The query keeps its braces raw: the second round of replacements fills them.
      {"HTTPS://Updates.Zuvo.Example:443/u?v={{current_version}}&k={{bundle_type}}", "1.4.0+7",
       "https://updates.zuvo.example/u?v=1.4.0%2B7&k=app"},
      {"https://h.example/{{bundle_type}}/./{{target}}/../{{arch}}", "1.0.0", "https://h.example/app/x86_64"},
      {"https://h.example/{{current_version}}/{{current_version}}", "1.0.0", "https://h.example/1.0.0/1.0.0"},
      {"https://h.example/{{unknown}}", "1.0.0", "https://h.example/%7B%7Bunknown%7D%7D"},
  };
  for (const auto& row : rows) {
    const auto rendered = render_endpoint(row.url_template, {row.version, "darwin", "x86_64", "app"});
    ASSERT_TRUE(rendered) << row.url_template << ": " << rendered.error();
    EXPECT_EQ(*rendered, row.expected) << row.url_template;
  }
}

TEST(Endpoint, UrlParserFailuresEndTheRender) {
  // The first row has no scheme. In the second, 99999 is above the highest port, 65535, and that
  // is reported although the host is still a placeholder.
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"not a url/{{target}}", "invalid URL: missing scheme"},
      {"https://{{target}}:99999/", "invalid URL: port out of range"},
  };
  for (const auto& [url_template, message] : rows) {
    const auto rendered = render_endpoint(url_template, {"1.0.0", "darwin", "x86_64", "app"});
    ASSERT_FALSE(rendered) << url_template;
    EXPECT_EQ(rendered.error(), message);
  }
}

}  // namespace
}  // namespace zuvo::updater
