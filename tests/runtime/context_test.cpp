/*
 * Checks how the embedded sources become a runtime context: the values a development build
 * carries, how a configured origin is brought to one spelling, and how the process ends when a
 * source cannot be read. The first test goes through build_context, which returns its error; the
 * last uses build_context_or_exit, which prints the error and exits.
 */
#include <gtest/gtest.h>

#include "main/startup.hpp"
#include "runtime/context.hpp"

namespace zuvo::runtime {
namespace {

TEST(Context, CarriesTheBuiltInConfiguration) {
  auto context = build_context(app::embedded_context());
  ASSERT_TRUE(context) << context.error();
  const auto& c = context->config;
  EXPECT_EQ(c.product_name, "Zuvo");
  EXPECT_EQ(c.version, "3.0.0");
  EXPECT_EQ(c.identifier, "com.zuvo.app");
  EXPECT_EQ(c.data_folder, "com.zuvo.app.dev");  // apart from a release build's
  EXPECT_TRUE(c.devtools);                        // development builds open the web inspector
  EXPECT_EQ(c.package.description, "Zuvo Desktop App");
  EXPECT_EQ(c.service_origin, "http://127.0.0.1:3000");  // the tests build a development build
  // ASSERT stops the test here if either window is missing, since the lines below dereference
  // both.
  ASSERT_TRUE(c.window("main") && c.window("tray"));
  EXPECT_EQ(c.window("main")->url, "/login");
  EXPECT_EQ(c.window("tray")->width, 260);
  EXPECT_FALSE(c.window("tray")->visible);
  EXPECT_EQ(c.window("tray")->background_color, (std::array<unsigned char, 4>{0, 0, 0, 0}));
  EXPECT_EQ(c.plugin_settings("updater")["pubkey"].get<std::string>().size(), 152u);
  // The double-brace placeholders are still unfilled at this stage; the context carries the
  // address as configured.
  EXPECT_TRUE(c.plugin_settings("updater")["endpoints"][0].get<std::string>().ends_with(
      "/desktop/updates/{{target}}-{{arch}}/{{current_version}}"));
  EXPECT_EQ(c.plugin_settings("deep-link")["desktop"]["schemes"], Json{"zuvo"});
  EXPECT_EQ(context->default_window_icon.width, 32u);
  // Four bytes for each pixel: 32 x 32 x 4 = 4096.
  EXPECT_EQ(context->default_window_icon.pixels.size(), 32u * 32u * 4u);
}

TEST(Context, NormalisesTheConfiguredOrigin) {
  // Scheme and host become lower case, and https's default port 443 and the closing slash are
  // dropped.
  EXPECT_EQ(normalise_origin("HTTPS://App.Example:443/").value(), "https://app.example");
  EXPECT_EQ(normalise_origin("http://127.0.0.1:3000").value(), "http://127.0.0.1:3000");
  // Refused in turn: a path, a scheme other than http or https, a port above 65535, and a user
  // name.
  EXPECT_FALSE(normalise_origin("https://app.example/login"));
  EXPECT_FALSE(normalise_origin("ftp://app.example"));
  EXPECT_FALSE(normalise_origin("https://app.example:99999"));
  EXPECT_FALSE(normalise_origin("https://user@app.example"));
}

TEST(ContextDeathTest, ABrokenContextEndsTheProcessWithStatus101AndOneLine) {
  // In this style the child process runs the test binary afresh instead of carrying on from a
  // fork, which matters if threads are already running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto sources = app::embedded_context();
  sources.capabilities_json = "{ not json";
  // The anchors and the newline-free class demand exactly one line on stderr, whatever the
  // parser's own message says.
  EXPECT_EXIT(build_context_or_exit(sources), ::testing::ExitedWithCode(101),
              "^The generated context failed during its creation: invalid capabilities: [^\n]*\n$");
}

}  // namespace
}  // namespace zuvo::runtime
