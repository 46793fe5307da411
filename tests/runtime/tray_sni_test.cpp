// The display-free parts of the StatusNotifierItem tray: the icon's pixel format, the exported menu
// as a host reads it, and the choice between the two tray paths.
#include <gtest/gtest.h>

#include "runtime/gtk/sni_menu.hpp"
#include "runtime/gtk/sni_pixmap.hpp"
#include "runtime/gtk/tray_path.hpp"

namespace zuvo::runtime::gtk {
namespace {

struct NoHooks : MenuHooks {
  Status menu_operation(const MenuOp&) override { return {}; }
};

TEST(SniPixmap, RgbaBecomesArgbInNetworkOrder) {
  // Two pixels: opaque red, half-transparent (straight alpha) blue-green.
  const RgbaImage image{2, 1, {0xff, 0x00, 0x00, 0xff, 0x00, 0x80, 0x40, 0x7f}};
  const SniPixmap p = sni_pixmap(image);
  EXPECT_EQ(p.width, 2);
  EXPECT_EQ(p.height, 1);
  EXPECT_EQ(p.argb, (std::vector<std::uint8_t>{0xff, 0xff, 0x00, 0x00, 0x7f, 0x00, 0x80, 0x40}));
}

TEST(SniPixmap, OwnSizeThenSmallerPanelSizesNeverLarger) {
  const auto sides = [](const RgbaImage& image) {
    std::vector<std::pair<int, int>> out;
    for (const auto& p : sni_pixmaps(image)) {
      EXPECT_EQ(p.argb.size(), std::size_t(p.width) * p.height * 4);
      out.emplace_back(p.width, p.height);
    }
    return out;
  };
  const auto square = [](std::uint32_t side) {
    return RgbaImage{side, side, std::vector<std::uint8_t>(std::size_t(side) * side * 4, 0xff)};
  };
  using Sides = std::vector<std::pair<int, int>>;
  EXPECT_EQ(sides(square(44)), (Sides{{44, 44}, {32, 32}, {24, 24}, {22, 22}, {16, 16}}));
  EXPECT_EQ(sides(square(16)), (Sides{{16, 16}}));
  EXPECT_EQ(sides(square(8)), (Sides{{8, 8}}));
  // A wide picture keeps its shape at every size.
  const RgbaImage wide{64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 0xff)};
  EXPECT_EQ(sides(wide), (Sides{{64, 32}, {48, 24}, {32, 16}, {24, 12}, {22, 11}, {16, 8}}));
  EXPECT_TRUE(sni_pixmaps(RgbaImage{}).empty());
}

// One line a shown entry, as a host reads it: "parent|label|flags".
std::vector<std::string> lines(const std::vector<DbusmenuEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) {
    std::string line = (e.parent == kDbusmenuTopLevel ? "-" : std::to_string(e.parent)) + "|";
    if (e.separator) {
      out.push_back(line + "---");
      continue;
    }
    line += e.label + "|";
    if (!e.enabled) line += "off ";
    if (e.checkmark) line += e.checked ? "[x] " : "[ ] ";
    if (e.submenu) line += "> ";
    if (e.icon) line += "icon ";
    out.push_back(line);
  }
  return out;
}

TEST(SniMenu, TheTrayMenuAsAHostReadsIt) {
  NoHooks hooks;
  const Menus menus(hooks);
  const auto pictured = menus.item("open", "Open Zuvo", true).value();
  ASSERT_TRUE(pictured.set_icon(RgbaImage{1, 1, {0, 0, 0, 255}}));
  const auto brands = menus.submenu("brand", "Active Brand: Beta", true,
                                    {menus.check_item("b1", "Alpha", true, false).value(),
                                     menus.check_item("b2", "Beta", true, true).value()})
                          .value();
  const auto tray = menus.menu({menus.separator().value(), pictured, menus.item("c", "Show Companion", false).value(),
                                menus.separator().value(), menus.separator().value(), brands,
                                menus.predefined(Predefined::Services).value(), menus.separator().value(),
                                menus.check_item("login", "Launch at Login", true, true).value(),
                                menus.item("u", "snake_case", true).value(),
                                menus.predefined(Predefined::Quit).value(), menus.separator().value()})
                        .value();
  const auto entries = dbusmenu_entries(tray, "Zuvo");
  // Separators only between entries, never two in a row, none first or last (Services is left out
  // on Linux before they are decided); each level takes its own access keys; predefined items in
  // their Linux wording.
  EXPECT_EQ(lines(entries), (std::vector<std::string>{
                                "-|_Open Zuvo|icon ",
                                "-|_Show Companion|off ",
                                "-|---",
                                "-|_Active Brand: Beta|> ",
                                "3|_Alpha|[ ] ",
                                "3|_Beta|[x] ",
                                "-|---",
                                "-|_Launch at Login|[x] ",
                                "-|s_nake__case|",
                                "-|_Quit Zuvo|",
                            }));
  EXPECT_EQ(entries[0].item, pictured);
  EXPECT_FALSE(entries[2].item);
}

TEST(SniMenu, AChangeOfStateKeepsTheShapeAnEntryMoreDoesNot) {
  NoHooks hooks;
  const Menus menus(hooks);
  const auto login = menus.check_item("login", "Launch at Login", true, false).value();
  const auto sub = menus.submenu("s", "Brands", true, {}).value();
  const auto tray = menus.menu({login, sub}).value();
  const auto before = dbusmenu_entries(tray, "Zuvo");
  ASSERT_TRUE(login.set_checked(true));
  ASSERT_TRUE(login.set_text("Start at Login"));
  const auto toggled = dbusmenu_entries(tray, "Zuvo");
  EXPECT_TRUE(same_shape(before, toggled));
  EXPECT_FALSE(before[0].same_look(toggled[0]));
  EXPECT_TRUE(before[1].same_look(toggled[1]));
  ASSERT_TRUE(sub.append(menus.item("b", "Beta", true).value()));
  EXPECT_FALSE(same_shape(toggled, dbusmenu_entries(tray, "Zuvo")));
}

TEST(TrayPath, AWatcherWinsThenXEmbedOnX11) {
  EXPECT_EQ(tray_path({.item_watcher = true, .x11 = true, .embed_manager = true}), TrayPath::Item);
  EXPECT_EQ(tray_path({.item_watcher = true, .x11 = false}), TrayPath::Item);
  // On X11 the icon docks itself once a tray comes, so it is made even before one is there.
  EXPECT_EQ(tray_path({.item_watcher = false, .x11 = true, .embed_manager = false}), TrayPath::Embed);
  EXPECT_EQ(tray_path({.item_watcher = false, .x11 = false}), TrayPath::None);
}

TEST(TrayPath, NoTrayIsSaidOnceAndOnlyWhenNothingCanShowTheIcon) {
  NoTrayNotice notice;
  EXPECT_EQ(notice.check({.item_watcher = true}, "Zuvo"), "");
  EXPECT_EQ(notice.check({.x11 = true, .embed_manager = true}, "Zuvo"), "");
  const std::string said = notice.check({.x11 = true, .embed_manager = false}, "Zuvo");
  EXPECT_NE(said.find("Zuvo icon"), std::string::npos) << said;
  EXPECT_EQ(notice.check({.x11 = false}, "Zuvo"), "");
}

}  // namespace
}  // namespace zuvo::runtime::gtk
