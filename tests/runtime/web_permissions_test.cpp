// What pages may do beyond their own window: the web permissions they get by origin, and the
// texts of the desktop notifications they show.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/gtk/notice_text.hpp"
#include "runtime/gtk/web_permissions.hpp"

namespace zuvo::runtime::gtk {
namespace {

constexpr std::string_view kService = "https://app.zuvo.example";

TEST(WebPermissions, OnlyTheOwnOriginMayNotifyAndNothingElseIsGranted) {
  using enum WebPermission;
  using enum PermissionAnswer;
  struct Row {
    std::optional<std::string_view> origin;
    WebPermission kind;
    PermissionAnswer answer;
  };
  const Row table[] = {
      {kService, Notifications, Allow},
      {kService, Geolocation, Refuse},
      {kService, Camera, Refuse},
      {kService, Microphone, Refuse},
      {kService, ScreenCapture, Refuse},
      {kService, ClipboardRead, Refuse},
      {kService, MediaDeviceList, Refuse},
      {kService, PointerLock, Refuse},
      {kService, StorageAccess, Refuse},
      {kService, ProtectedMedia, Refuse},
      {kService, Other, Refuse},
      // Look-alikes of the own origin are foreign.
      {"http://app.zuvo.example", Notifications, Refuse},
      {"https://app.zuvo.example:8443", Notifications, Refuse},
      {"https://app.zuvo.example.evil.example", Notifications, Refuse},
      {"https://evil.example", Notifications, Refuse},
      {"https://evil.example", Geolocation, Refuse},
      {"https://evil.example", Microphone, Refuse},
      {std::nullopt, Notifications, Refuse},
      {"", Notifications, Refuse},
  };
  for (const Row& row : table)
    EXPECT_EQ(decide_web_permission(row.kind, row.origin, kService), row.answer)
        << (row.origin ? std::string(*row.origin) : "(no origin)") << " kind " << int(row.kind);
  // Without a configured origin nothing is the own one.
  EXPECT_EQ(decide_web_permission(Notifications, "", ""), Refuse);
}

TEST(NoticeText, CleanTextPassesWhole) {
  EXPECT_EQ(notice_text("Export ready", 120, false), "Export ready");
  EXPECT_EQ(notice_text("Brand «Acme» — 2 logos\nready", 120, true), "Brand «Acme» — 2 logos\nready");
  EXPECT_EQ(notice_text("", 120, false), "");
}

TEST(NoticeText, ControlCharactersAndInvalidBytesAreReplaced) {
  EXPECT_EQ(notice_text("a\nb\tc\x1b[0m\x7f", 120, false), "a b c [0m ");
  EXPECT_EQ(notice_text("a\nb", 120, true), "a\nb");
  EXPECT_EQ(notice_text("x\xff\xc0\xafy\xed\xa0\x80", 120, false),
            "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(notice_text("\xe2\x82", 120, false), "\xEF\xBF\xBD\xEF\xBF\xBD");  // a character cut off
}

TEST(NoticeText, LongTextIsCutAtACharacterWithAnEllipsis) {
  EXPECT_EQ(notice_text("abcdefghij", 10, false), "abcdefghij");  // exactly fits: no ellipsis
  EXPECT_EQ(notice_text("abcdefghijk", 10, false), "abcdefg…");
  // "é" is two bytes: never half of one.
  EXPECT_EQ(notice_text("ééééééé", 10, false), "ééé…");
  const std::string huge(1 << 20, 'a');
  const std::string cut = notice_text(huge, kMaxNoticeBodyBytes, true);
  EXPECT_LE(cut.size(), kMaxNoticeBodyBytes);
  EXPECT_TRUE(cut.ends_with("…"));
}

}  // namespace
}  // namespace zuvo::runtime::gtk
