// The GTK backend's decisions that need no display: how launch arguments are read, the desktop
// entry, the colour template tray icons are drawn in, which menus a change redraws, and what is
// left of the engine's right-click menu in a page.
#include <gtest/gtest.h>

#include "runtime/gtk/launch_args.hpp"
#include "runtime/gtk/menu_changes.hpp"
#include "runtime/gtk/mnemonics.hpp"
#include "runtime/gtk/tray_tint.hpp"
#include "runtime/gtk/desktop_entry.hpp"
#include "runtime/gtk/web_menu.hpp"

namespace zuvo::runtime::gtk {
namespace {

// The forwarded list is the program path, then "--", then the arguments that are addresses of a
// listed scheme.
TEST(LaunchArguments, OnlyLinksOfOurSchemesAreHandedOn) {
  const std::vector<std::string> schemes{"zuvo"};
  // Options are dropped, and the "--" is there even when nothing follows it.
  EXPECT_EQ(forwarded_arguments({"/bin/zuvo", "--flag", "--minimized"}, schemes),
            (std::vector<std::string>{"/bin/zuvo", "--"}));
  // The scheme is matched without regard to case, and the address is passed on untouched: neither
  // its capitals nor its %FF is rewritten.
  EXPECT_EQ(forwarded_arguments({"/bin/zuvo", "--", "ZUVO://auth/callback?a=%FF", "https://x"}, schemes),
            (std::vector<std::string>{"/bin/zuvo", "--", "ZUVO://auth/callback?a=%FF"}));
  // "zuvox" merely begins like the scheme and a bare "zuvo" is no address, so neither is
  // forwarded.
  EXPECT_EQ(forwarded_arguments({"/bin/zuvo", "zuvox://a", "zuvo"}, schemes), (std::vector<std::string>{"/bin/zuvo", "--"}));
  // Addresses are found with or without the "--", so both forwarded lists and plain launches can
  // be read.
  EXPECT_EQ(addresses_in({"/bin/zuvo", "--", "zuvo://a"}), (std::vector<std::string>{"zuvo://a"}));
  EXPECT_EQ(addresses_in({"/bin/zuvo", "zuvo://a"}), (std::vector<std::string>{"zuvo://a"}));
}

// Builds an entry in which just the executable path varies, so each test below shows how that path
// is written.
LauncherEntry launcher(std::string executable) {
  return {.name = "Zuvo", .comment = "Zuvo Desktop App", .executable = std::move(executable), .icon = "com.zuvo.app",
          .wm_class = "Zuvo", .schemes = {"zuvo"}};
}

TEST(DesktopEntry, ALauncherThatRoutesTheSchemes) {
  // The launcher replaces %u with the opened address. The "--" before it makes the address a plain
  // argument, not an option, and the MimeType line is what registers the program for zuvo links.
  EXPECT_EQ(launcher_entry(launcher("/opt/zuvo/zuvo")),
            "[Desktop Entry]\nType=Application\nVersion=1.5\nName=Zuvo\nComment=Zuvo Desktop App\n"
            "Exec=/opt/zuvo/zuvo -- %u\nIcon=com.zuvo.app\nTerminal=false\nCategories=Office;\n"
            "StartupWMClass=Zuvo\nStartupNotify=true\nMimeType=x-scheme-handler/zuvo;\n");
}

TEST(DesktopEntry, QuotesTheExecutable) {
  const auto entry = launcher_entry(launcher("/opt/my apps/zuvo$1"));
  // The space forces quotes, and inside them a dollar sign needs a backslash. That backslash is
  // escaped again by the string rules of desktop files, so the file holds two of them, written as
  // four in this literal.
  EXPECT_NE(entry.find("Exec=\"/opt/my apps/zuvo\\\\$1\" -- %u\n"), std::string::npos) << entry;
}

TEST(DesktopEntry, APercentSignInThePathIsNoFieldCode) {
  const auto entry = launcher_entry(launcher("/opt/100%u/zuvo"));
  // A doubled percent sign stands for a literal one. Left single, the "%u" inside the folder name
  // would be replaced with the address.
  EXPECT_NE(entry.find("Exec=/opt/100%%u/zuvo -- %u\n"), std::string::npos) << entry;
}

TEST(MenuBarMnemonics, FirstFreeLetterOfEachTitle) {
  // The underscore marks the letter that follows it as the mnemonic. These initials all differ, so
  // each title gets its first letter.
  EXPECT_EQ(mnemonic_labels({"Zuvo", "File", "Edit", "View", "Window", "Help"}),
            (std::vector<std::string>{"_Zuvo", "_File", "_Edit", "_View", "_Window", "_Help"}));
  // File takes F, so Format moves on to o. Letters are compared without case, which leaves "ff"
  // with none free and so unmarked. The underscore already in "Snake_case" is doubled so that it
  // shows as text and does not mark a letter.
  EXPECT_EQ(mnemonic_labels({"File", "Format", "ff", "Snake_case"}),
            (std::vector<std::string>{"_File", "F_ormat", "ff", "_Snake__case"}));
}

// What a host publishes: foreground, error, warning, success, 16 bits a channel.
std::vector<long> host_property(long fg_r, long fg_g, long fg_b) {
  // Twelve numbers, three for each colour: the caller's foreground, then red, orange and green.
  return {fg_r, fg_g, fg_b, 0xffff, 0, 0, 0xffff, 0x8000, 0, 0, 0xffff, 0};
}

TEST(TemplateTrayColour, HostColoursThenThemeThenFallback) {
  const Rgb theme_fg{0x2e, 0x34, 0x36};
  struct Case {
    const char* host;
    std::vector<long> property;  // empty: the host publishes nothing
    std::optional<Rgb> theme;
    bool read;  // whether the property counts as the host's colours
    Rgb expected;
  };
  // The host's colour wins, then the theme's, then a light grey. A malformed property is rejected
  // as a whole: eleven items, or one channel of 0x10000, count as if the host had published
  // nothing.
  const Case cases[] = {
      {"light host", host_property(0x1a1a, 0x2323, 0x7e7e), theme_fg, true, {0x1a, 0x23, 0x7e}},
      {"dark host", host_property(0xffff, 0xebeb, 0x3b3b), theme_fg, true, {0xff, 0xeb, 0x3b}},
      {"no property", {}, theme_fg, false, theme_fg},
      {"no property, no theme colour", {}, std::nullopt, false, {0xd8, 0xd8, 0xd8}},
      {"malformed: eleven items", std::vector<long>(11, 0xffff), theme_fg, false, theme_fg},
      {"malformed: wider than 16 bits", host_property(0x10000, 0, 0), theme_fg, false, theme_fg},
  };
  for (const auto& c : cases) {
    // Parsing and choosing are separate steps: the parse yields an empty optional for unusable
    // data, and template_colour takes that as its cue to fall back.
    const auto parsed = parse_tray_host_colors(c.property);
    EXPECT_EQ(parsed.has_value(), c.read) << c.host;
    EXPECT_EQ(template_colour(parsed, c.theme), c.expected) << c.host;
  }
  const auto dark = parse_tray_host_colors(host_property(0xffff, 0xffff, 0xffff));
  ASSERT_TRUE(dark);
  EXPECT_EQ(dark->error, (Rgb{0xff, 0, 0}));
  // Channels shrink from 16 bits to 8, so 0xffff becomes 0xff and 0x8000 becomes 0x80.
  EXPECT_EQ(dark->warning, (Rgb{0xff, 0x80, 0}));
  EXPECT_EQ(dark->success, (Rgb{0, 0xff, 0}));
}

TEST(TemplateTrayColour, ThemeGuessReadsDarkness) {
  // Either sign of darkness is enough, the theme's name or the flag, and gives a light foreground.
  // With neither, the foreground is dark.
  EXPECT_EQ(foreground_for_theme("Adwaita-dark", false), (Rgb{0xd8, 0xd8, 0xd8}));
  EXPECT_EQ(foreground_for_theme("Adwaita", true), (Rgb{0xd8, 0xd8, 0xd8}));
  EXPECT_EQ(foreground_for_theme("Adwaita", false), (Rgb{0x2e, 0x34, 0x36}));
}

TEST(TemplateTrayColour, TintingKeepsEachPixelsAlpha) {
  // Two pixels of four bytes each, red, green, blue and alpha. The colour bytes are replaced in
  // both, even in the fully transparent one, while the alphas 0 and 128 stay.
  const RgbaImage shape{2, 1, {10, 20, 30, 0, 200, 100, 50, 128}};
  const RgbaImage out = tinted(shape, {1, 2, 3});
  EXPECT_EQ(out.width, 2u);
  EXPECT_EQ(out.pixels, (std::vector<std::uint8_t>{1, 2, 3, 0, 1, 2, 3, 128}));
}

// Accepts each operation and does nothing, so menus can be built and changed here without any
// widgets.
struct NoHooks : MenuHooks {
  Status menu_operation(const MenuOp&) override { return {}; }
};

// A tray menu that is open closes when it is drawn anew: only a change to an entry it shows may
// do that, and a change of state only has its widgets updated.
TEST(MenuRedraw, OnlyMenusShowingAChangedEntryAreRedrawn) {
  NoHooks hooks;
  const Menus menus(hooks);
  const auto a = menus.item("a", "A", true).value();
  const auto b = menus.item("b", "B", true).value();
  const auto sub = menus.submenu("sub", "Sub", true, {b}).value();
  const auto tray = menus.menu({a, sub}).value();
  const auto other = menus.item("c", "C", true).value();
  const auto pictured = menus.item("p", "P", true).value();
  ASSERT_TRUE(pictured.set_icon(RgbaImage{1, 1, {0, 0, 0, 255}}));
  // The entries the tray is taken to show: the menu itself, its entries and the one inside its
  // submenu. "other" is left out on purpose, and the icon item is listed though no menu holds it,
  // because redraw decides from this list and not from the menus.
  const ShownEntries tray_view{tray.identity(), a.identity(), sub.identity(), b.identity(), pictured.identity()};
  // Sync updates widgets in place, while Render draws the menu anew. A new text or enabled state
  // on a plain entry needs Sync; added or removed entries and shortcuts need Render, as does
  // renaming an item with an icon. Making an entry needs neither, even if it is in the view.
  const std::tuple<const char*, MenuOpKind, const MenuItem*, Redraw> cases[] = {
      {"another menu's entry renamed", MenuOpKind::SetText, &other, Redraw::None},
      {"another menu grew", MenuOpKind::Append, &other, Redraw::None},
      {"an entry made", MenuOpKind::Create, &a, Redraw::None},
      {"a shown entry disabled", MenuOpKind::SetEnabled, &b, Redraw::Sync},
      {"a shown entry renamed", MenuOpKind::SetText, &a, Redraw::Sync},
      {"a shown submenu grew", MenuOpKind::Append, &sub, Redraw::Render},
      {"the menu itself lost an entry", MenuOpKind::Remove, &tray, Redraw::Render},
      {"a shown entry's shortcut", MenuOpKind::SetAccelerator, &b, Redraw::Render},
      {"a shown icon item renamed", MenuOpKind::SetText, &pictured, Redraw::Render},
  };
  for (const auto& [what, kind, target, expected] : cases) {
    // A new collection for each row, so that no change carries over from the row before.
    MenuChanges changes;
    changes.add(MenuOp{kind, *target});
    EXPECT_EQ(changes.redraw(tray_view), expected) << what;
  }
  // Each change in a batch is judged by its own target: the Append concerns an entry that is not
  // shown, so it does not raise the result from Sync to Render.
  MenuChanges both;
  both.add(MenuOp{MenuOpKind::SetEnabled, b});
  both.add(MenuOp{MenuOpKind::Append, other});
  EXPECT_EQ(both.redraw(tray_view), Redraw::Sync);
}

TEST(PageRightClickMenu, EachStockActionKeptOrDropped) {
  using enum StockAction;
  struct Row {
    StockAction action;
    WebMenuRole role;
  };
  // Editing, spelling and copying stay, as does saving an image, while navigation, media controls
  // and other downloads go. Both ways of opening a link share one role, so that they can be merged
  // into a single line.
  const Row rows[] = {
      {Cut, WebMenuRole::Kept},           {Copy, WebMenuRole::Kept},
      {Paste, WebMenuRole::Kept},         {PasteAsPlainText, WebMenuRole::Kept},
      {Delete, WebMenuRole::Kept},        {SelectAll, WebMenuRole::Kept},
      {InputMethods, WebMenuRole::Kept},  {Unicode, WebMenuRole::Kept},
      {InsertEmoji, WebMenuRole::Kept},   {SpellingGuess, WebMenuRole::Kept},
      {NoGuessesFound, WebMenuRole::Kept}, {IgnoreSpelling, WebMenuRole::Kept},
      {LearnSpelling, WebMenuRole::Kept}, {IgnoreGrammar, WebMenuRole::Kept},
      {CopyLink, WebMenuRole::Kept},      {CopyImage, WebMenuRole::Kept},
      {CopyImageAddress, WebMenuRole::Kept}, {DownloadImage, WebMenuRole::Kept},
      {CopyVideoAddress, WebMenuRole::Kept}, {CopyAudioAddress, WebMenuRole::Kept},
      {OpenLink, WebMenuRole::OpenLink},  {OpenLinkInNewWindow, WebMenuRole::OpenLink},
      {InspectElement, WebMenuRole::Inspector},
      {None, WebMenuRole::Dropped},       {DownloadLink, WebMenuRole::Dropped},
      {OpenImageInNewWindow, WebMenuRole::Dropped}, {OpenFrameInNewWindow, WebMenuRole::Dropped},
      {GoBack, WebMenuRole::Dropped},     {GoForward, WebMenuRole::Dropped},
      {Stop, WebMenuRole::Dropped},       {Reload, WebMenuRole::Dropped},
      {FontMenu, WebMenuRole::Dropped},   {Bold, WebMenuRole::Dropped},
      {OpenVideoInNewWindow, WebMenuRole::Dropped}, {OpenAudioInNewWindow, WebMenuRole::Dropped},
      {ToggleMediaControls, WebMenuRole::Dropped}, {ToggleMediaLoop, WebMenuRole::Dropped},
      {EnterVideoFullscreen, WebMenuRole::Dropped}, {MediaPlay, WebMenuRole::Dropped},
      {MediaPause, WebMenuRole::Dropped}, {MediaMute, WebMenuRole::Dropped},
      {DownloadVideo, WebMenuRole::Dropped}, {DownloadAudio, WebMenuRole::Dropped},
      {Custom, WebMenuRole::Dropped},
  };
  // The role is looked up by plain number, so a value with no matching enumerator can arrive too;
  // the checks below cover that.
  for (const Row& row : rows) EXPECT_EQ(web_menu_role(int(row.action)), row.role) << int(row.action);
  // A number a later engine adds is not kept until it is looked at.
  EXPECT_EQ(web_menu_role(46), WebMenuRole::Dropped);
  EXPECT_EQ(web_menu_role(-1), WebMenuRole::Dropped);
}

// Makes an ordinary, non-separator entry for a stock action, which keeps the menus below readable.
WebMenuEntry act(StockAction action) { return {.separator = false, .stock_action = int(action)}; }
constexpr WebMenuEntry kSeparator{.separator = true};
// The index is the entry's position in the engine's full menu, with separators and dropped entries
// counted.
WebMenuLine entry(std::size_t index) { return {WebMenuLine::Kind::Entry, index}; }
constexpr WebMenuLine kSeparatorLine{WebMenuLine::Kind::Separator, 0};
// This line replaces the engine's link entries and points at none of them. Whole lines are
// compared, so its index must be 0 in the result as well.
constexpr WebMenuLine kOpenInBrowser{WebMenuLine::Kind::OpenInBrowser, 0};

TEST(PageRightClickMenu, ALinksMenuOpensInTheBrowserAndCopies) {
  using enum StockAction;
  // The engine's menu over a link in a page with developer extras on.
  const std::vector<WebMenuEntry> menu{act(OpenLink), act(OpenLinkInNewWindow), act(DownloadLink), act(CopyLink),
                                       act(Custom), kSeparator, act(GoBack), act(Reload), kSeparator,
                                       act(InspectElement)};
  // The two opening entries, 0 and 1, merge into one browser line, and CopyLink is kept from
  // position 3. The rest is dropped, so no separator remains either.
  EXPECT_EQ(trim_web_menu(menu, {.inspector_allowed = false, .open_link_in_browser = true}),
            (std::vector<WebMenuLine>{kOpenInBrowser, entry(3)}));
  // With the inspector allowed, entry 9 stays. The separators at 5 and 8 have nothing kept between
  // them, so they shrink to one.
  EXPECT_EQ(trim_web_menu(menu, {.inspector_allowed = true, .open_link_in_browser = true}),
            (std::vector<WebMenuLine>{kOpenInBrowser, entry(3), kSeparatorLine, entry(9)}));
  // A link of another scheme is only copied.
  EXPECT_EQ(trim_web_menu(menu, {.inspector_allowed = false, .open_link_in_browser = false}),
            (std::vector<WebMenuLine>{entry(3)}));
}

TEST(PageRightClickMenu, SeparatorsOnlyBetweenKeptLines) {
  using enum StockAction;
  struct Row {
    std::vector<WebMenuEntry> menu;
    std::vector<WebMenuLine> shown;
  };
  // In the second row Cut and Copy sit at 3 and 4 and Paste at 7. The separators at 5 and 6 become
  // one, while those at 0, 2 and 8 have no kept line on one side and vanish.
  const Row rows[] = {
      // Navigation only: no menu at all.
      {{act(GoBack), act(GoForward), act(Stop), act(Reload), kSeparator, act(InspectElement)}, {}},
      // Leading, trailing and doubled separators go.
      {{kSeparator, act(Reload), kSeparator, act(Cut), act(Copy), kSeparator, kSeparator, act(Paste), kSeparator},
       {entry(3), entry(4), kSeparatorLine, entry(7)}},
      // A group that is dropped entirely leaves one separator between its neighbours.
      {{act(CopyImage), kSeparator, act(MediaPlay), act(MediaMute), kSeparator, act(SelectAll)},
       {entry(0), kSeparatorLine, entry(5)}},
      // An editable field with a misspelt word.
      {{act(SpellingGuess), act(SpellingGuess), kSeparator, act(IgnoreSpelling), act(LearnSpelling), kSeparator,
        act(Cut), act(Copy), act(Paste), act(Delete), kSeparator, act(SelectAll), kSeparator, act(InputMethods),
        act(Unicode)},
       {entry(0), entry(1), kSeparatorLine, entry(3), entry(4), kSeparatorLine, entry(6), entry(7), entry(8), entry(9),
        kSeparatorLine, entry(11), kSeparatorLine, entry(13), entry(14)}},
      // An image: opening it in a window goes, copying and saving stay.
      {{act(OpenImageInNewWindow), act(DownloadImage), act(CopyImage), act(CopyImageAddress)},
       {entry(1), entry(2), entry(3)}},
  };
  // The inspector is off for these rows, so InspectElement in the first one is dropped like the
  // navigation around it and the result is empty.
  for (const Row& row : rows)
    EXPECT_EQ(trim_web_menu(row.menu, {.inspector_allowed = false, .open_link_in_browser = true}), row.shown);
}

TEST(PageRightClickMenu, OnlyWebAndMailLinksAreOfferedToTheBrowser) {
  // The scheme is matched without regard to case, and mail addresses qualify alongside web links.
  for (const char* link : {"https://example.com/a", "HTTP://example.com", "mailto:someone@example.com"})
    EXPECT_TRUE(offered_to_browser(link)) << link;
  // The app's own scheme is refused like file, script, data and ftp addresses, and so are a
  // relative path and an empty string, which name no scheme at all.
  for (const char* link : {"zuvo://auth/callback", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com",
                           "data:text/html,x", "/relative", ""})
    EXPECT_FALSE(offered_to_browser(link)) << link;
}

}  // namespace
}  // namespace zuvo::runtime::gtk
