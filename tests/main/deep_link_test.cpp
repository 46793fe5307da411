/*
 * Checks how an opened link turns into one printed line and one event. The rendering cases pass a
 * JSON list straight to the renderer, and the fixture cases go through open_urls or the handler to
 * cover printing and emission. A callback link gives auth-callback with its query parameters as an
 * object; other links give deep-link with the whole normalised url. The printed line stops before
 * the query and fragment, which keeps parameters such as code and state out of the output.
 */
#include <gtest/gtest.h>

#include "main/deep_link.hpp"
#include "main/handlers.hpp"
#include "support/app_fixture.hpp"

namespace zuvo::testing {
namespace {

using app::render_deep_link_notification;

struct Case {
  const char* url;
  const char* line;
  const char* event;
  Json payload;
};

// The callback test is a prefix match, so callbackextra counts and callbac does not. A repeated
// name keeps its last value: b=1%202 then b=3 gives "3". A plus decodes to a space, empty pairs
// are skipped, "=b" has an empty name and "c" an empty value. The byte %FF is not valid UTF-8 and
// becomes U+FFFD. The fragment is cut off first, so state=x?y adds no parameter.
TEST(DeepLinkRendering, CallbacksAndOtherLinks) {
  const Case cases[] = {
      {"zuvo://auth/callback?b=1%202&a=x+y&b=3", "Deep link received: zuvo://auth/callback", "auth-callback",
       {{"a", "x y"}, {"b", "3"}}},
      {"zuvo://auth/callback", "Deep link received: zuvo://auth/callback", "auth-callback", Json::object()},
      {"zuvo://auth/callback?", "Deep link received: zuvo://auth/callback", "auth-callback", Json::object()},
      {"zuvo://auth/callbackextra?a=1", "Deep link received: zuvo://auth/callbackextra", "auth-callback",
       {{"a", "1"}}},
      {"zuvo://auth/callback?code=s3cr3t#state=x?y", "Deep link received: zuvo://auth/callback", "auth-callback",
       {{"code", "s3cr3t"}}},
      {"zuvo://auth/callback?&&a=&=b&c", "Deep link received: zuvo://auth/callback", "auth-callback",
       {{"", "b"}, {"a", ""}, {"c", ""}}},
      {"zuvo://auth/callback?x=%FF", "Deep link received: zuvo://auth/callback", "auth-callback",
       {{"x", "\xEF\xBF\xBD"}}},
      {"zuvo://settings/profile", "Deep link received: zuvo://settings/profile", "deep-link",
       "zuvo://settings/profile"},
      {"zuvo://settings/profile?tab=2#top", "Deep link received: zuvo://settings/profile", "deep-link",
       "zuvo://settings/profile?tab=2#top"},
      // Compared byte for byte after normalisation: the scheme is lower-cased, an opaque host is not.
      {"ZUVO://auth/callback?a=1", "Deep link received: zuvo://auth/callback", "auth-callback", {{"a", "1"}}},
      {"zuvo://Auth/callback?a=1", "Deep link received: zuvo://Auth/callback", "deep-link",
       "zuvo://Auth/callback?a=1"},
      {"zuvo://auth/callbac", "Deep link received: zuvo://auth/callbac", "deep-link", "zuvo://auth/callbac"},
      {"https://example.com/a b?q#f", "Deep link received: https://example.com/a%20b", "deep-link",
       "https://example.com/a%20b?q#f"},
  };
  for (const auto& c : cases) {
    auto out = render_deep_link_notification(Json::array({c.url}));
    ASSERT_TRUE(out) << c.url;
    EXPECT_EQ(out->line, c.line) << c.url;
    EXPECT_EQ(out->event.name, c.event) << c.url;
    EXPECT_EQ(out->event.payload, c.payload) << c.url;
  }
}

TEST(DeepLinkRendering, CallbackParametersAreSortedByName) {
  auto out = render_deep_link_notification(Json::array({"zuvo://auth/callback?b=1%202&a=x+y&b=3&B=0"}));
  ASSERT_TRUE(out);
  // Compared as text because the order of the keys matters here: by byte value "B" sorts before
  // "a".
  EXPECT_EQ(out->event.payload.dump(), R"({"B":"0","a":"x y","b":"3"})");
}

TEST(DeepLinkRendering, OnlyTheFirstLinkCounts) {
  auto out = render_deep_link_notification(Json::array({"zuvo://settings/a", "zuvo://auth/callback?x=1"}));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->event.name, "deep-link");
  EXPECT_EQ(out->event.payload, "zuvo://settings/a");
  // The same rendering for plain strings, without the JSON list around them.
  const std::vector<std::string> urls{"zuvo://auth/callback?x=1"};
  EXPECT_EQ(app::render_deep_link(urls)->event.payload, (Json{{"x", "1"}}));
}

TEST(DeepLinkRendering, NotificationsThatAreNotListsOfUrlsAreIgnored) {
  // One bad element spoils the whole list, even behind a good first link, although only the first
  // link is ever rendered.
  for (const Json& bad : {Json::array(), Json("zuvo://auth/callback"), Json(), Json::object(), Json::array({5}),
                          Json::array({"zuvo://a", nullptr}), Json::array({"not a url"}),
                          Json::array({"zuvo://a", "://"})})
    EXPECT_FALSE(render_deep_link_notification(bad)) << bad.dump();
}

class DeepLinkHandlerTest : public AppFixture {};

TEST_F(DeepLinkHandlerTest, PrintsOneLineAndEmitsWithoutTouchingWindows) {
  backend.windows.at("main").visible = false;
  ::testing::internal::CaptureStdout();
  runtime->open_urls({"zuvo://auth/callback?code=secret&state=s"});
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "Deep link received: zuvo://auth/callback\n");
  ASSERT_EQ(backend.emitted.size(), 1u);
  EXPECT_EQ(backend.emitted[0].event, "auth-callback");
  EXPECT_EQ(backend.emitted[0].payload, (Json{{"code", "secret"}, {"state", "s"}}));
  // The log must hold this one entry, so a show or focus of a window would fail here too.
  EXPECT_EQ(backend.log, std::vector<std::string>{"emit:auth-callback"});
  EXPECT_FALSE(backend.windows.at("main").visible);
}

TEST_F(DeepLinkHandlerTest, AnEmitFailureIsIgnoredAndAnIgnoredNotificationPrintsNothing) {
  // The line is still printed when the emit fails; the empty list and the number add nothing, so
  // exactly one line is captured.
  backend.fail("emit:deep-link", "no pages");
  ::testing::internal::CaptureStdout();
  app::handle_deep_link(app(), Json::array({"zuvo://settings/profile"}));
  app::handle_deep_link(app(), Json::array());
  app::handle_deep_link(app(), Json(42));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Deep link received: zuvo://settings/profile\n");
  EXPECT_TRUE(backend.emitted.empty());
}

TEST_F(DeepLinkHandlerTest, ThePluginHandsOverNormalisedUrlsAndDropsNonUrls) {
  ::testing::internal::CaptureStdout();
  // The first entry is dropped, so the second becomes the link that counts. Its host is Settings,
  // and ".." has nothing to remove at the root of the path: /../profile becomes /profile.
  runtime->open_urls({"not a url", "ZUVO://Settings/../profile?a=1#top"});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Deep link received: zuvo://Settings/profile\n");
  ASSERT_EQ(backend.emitted.size(), 1u);
  EXPECT_EQ(backend.emitted[0].payload, "zuvo://Settings/profile?a=1#top");
  // The plugin keeps the normalised list, not the text it was given.
  auto current = backend.call("plugin:deep-link|get_current");
  EXPECT_EQ(current->value(), Json::array({"zuvo://Settings/profile?a=1#top"}));

  // Without this the event of the first call would still be in the list and hide the result of the
  // next one.
  backend.clear_records();
  runtime->open_urls({"::"});  // nothing left to notify
  EXPECT_TRUE(backend.emitted.empty());
}

}  // namespace
}  // namespace zuvo::testing
