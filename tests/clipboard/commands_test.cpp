// The four clipboard commands from the page's side, on the desktop clipboard of the headless backend.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>

#include "clipboard/copy_target.hpp"
#include "platform/platform.hpp"
#include "support/app_fixture.hpp"
#include "support/temp_home.hpp"

namespace zuvo::testing {
namespace {

using runtime::ClipboardOffer;

// The backend keeps each accepted copy as a separate offer, oldest first. offered_types lists the
// MIME types of offer i in the order they were offered, and at() throws if there is no such offer.
class ClipboardCommandsTest : public AppFixture {
 protected:
  std::vector<std::string> offered_types(std::size_t i = 0) const {
    std::vector<std::string> types;
    for (const auto& flavor : backend.clipboard.at(i)) types.push_back(flavor.mime_type);
    return types;
  }
};

// Width and height from a PNG file's header.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& png) {
  // A PNG begins with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type,
  // so the width starts at offset 16 and the height at 20, both big-endian. The bytes 00 00 02 00
  // give 512.
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // Without the cast, a byte of 80 hex or more would be negative where char is signed and would
    // set all the higher bits of v.
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png.at(at + i));
    return v;
  };
  return {be32(16), be32(20)};
}

constexpr const char* kLogo =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"><rect width="100" height="50" fill="#4b6bfb"/></svg>)";

TEST_F(ClipboardCommandsTest, TextGoesOnTheClipboardAsUtf8) {
  // An empty text is still offered, as one flavor with empty data. Each copy adds an offer, so
  // back() is the latest.
  for (const char* text : {"Grüße ✓ 🎉", ""}) {
    ASSERT_EQ(call_and_wait("copy_text_to_clipboard", {{"text", text}}), Json()) << text;
    ASSERT_EQ(backend.clipboard.back().size(), 1u);
    EXPECT_EQ(backend.clipboard.back()[0].mime_type, runtime::kPlainTextType);
    EXPECT_EQ(backend.clipboard.back()[0].data, text);
  }
}

TEST_F(ClipboardCommandsTest, ImagesAreDecodedStrictlyAndPassedOnUnchecked) {
  auto prefixed = call_and_wait("copy_image_to_clipboard", {{"pngBase64", "data:image/png;base64,iVBORw0KGgo="}});
  // Symbol 58 is the colon after the four letters of "data", hence offset 4: a data URL prefix is
  // not stripped but rejected.
  EXPECT_EQ(prefixed.error(), "Failed to decode base64: Invalid symbol 58, offset 4.");
  // The same text as the valid input below without its final "=", so the length is 7 and not a
  // multiple of 4.
  auto short_input = call_and_wait("copy_image_to_clipboard", {{"pngBase64", "aGVsbG8"}});
  EXPECT_TRUE(short_input.error().starts_with("Failed to decode base64: ")) << short_input.error();
  EXPECT_TRUE(backend.clipboard.empty());

  ASSERT_EQ(call_and_wait("copy_image_to_clipboard", {{"pngBase64", "aGVsbG8="}}), Json());  // not a PNG: still copied
  EXPECT_EQ(offered_types(), std::vector<std::string>{"image/png"});
  EXPECT_EQ(backend.clipboard[0][0].data, "hello");
}

TEST_F(ClipboardCommandsTest, ALogoIsOfferedAsTheSvgTextAPdfAndAnEnlargedPng) {
  ASSERT_EQ(call_and_wait("copy_svg_logo_to_clipboard", {{"svgText", kLogo}}), Json());
  ASSERT_EQ(offered_types(), (std::vector<std::string>{"image/svg+xml", "application/pdf", "image/png"}));
  const ClipboardOffer offer = backend.clipboard[0];
  EXPECT_EQ(offer[0].data, kLogo);
  EXPECT_TRUE(offer[1].data.starts_with("%PDF-"));
  // The 100 by 50 drawing is enlarged 5.12 times and keeps its 2:1 shape: 100 becomes 512 and 50
  // becomes 256.
  EXPECT_EQ(png_size(offer[2].data), (std::pair<std::uint32_t, std::uint32_t>{512, 256}));

  ASSERT_EQ(call_and_wait("copy_svg_as_png_to_clipboard", {{"svgText", kLogo}}), Json());
  EXPECT_EQ(offered_types(1), std::vector<std::string>{"image/png"});
  // Both commands must give the same bytes for the same drawing.
  EXPECT_EQ(backend.clipboard[1][0].data, offer[2].data);
}

TEST_F(ClipboardCommandsTest, ADrawingThatCannotBeRenderedLeavesTheClipboardAlone) {
  for (const char* command : {"copy_svg_logo_to_clipboard", "copy_svg_as_png_to_clipboard"}) {
    auto outcome = call_and_wait(command, {{"svgText", "<svg"}});
    EXPECT_TRUE(outcome.error().starts_with("Failed to parse SVG: SVG data parsing failed cause ")) << outcome.error();
  }
  EXPECT_TRUE(backend.clipboard.empty());
  // Rendering comes before any clipboard operation, so the desktop was not even asked.
  EXPECT_TRUE(backend.log.empty());
}

// A few thousand <use> elements, each referring to the one before, overflowed the renderer's
// stack and ended the app when the render ran inside it.
TEST_F(ClipboardCommandsTest, ADrawingThatCrashesTheRendererLeavesTheAppAnswering) {
  std::string chain = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                      R"(width="10" height="10"><defs><rect id="u0" width="1" height="1"/>)";
  // Makes u1 to u4999, each pointing at the one before, down to the rectangle u0. The last element
  // refers to u4999, so drawing it means following the whole chain.
  for (int i = 1; i < 5000; ++i)
    chain += "<use id=\"u" + std::to_string(i) + "\" xlink:href=\"#u" + std::to_string(i - 1) + "\"/>";
  chain += R"(</defs><use xlink:href="#u4999"/></svg>)";
  // The crash comes back as an ordinary error answer, and the copy after it must work again.
  EXPECT_EQ(call_and_wait("copy_svg_logo_to_clipboard", {{"svgText", chain}}).error(),
            "Failed to allocate pixmap for SVG render");
  EXPECT_TRUE(backend.clipboard.empty());
  EXPECT_EQ(call_and_wait("copy_svg_logo_to_clipboard", {{"svgText", kLogo}}), Json());
}

TEST_F(ClipboardCommandsTest, AClipboardTheDesktopRefusesIsReportedPerFlavour) {
  // A fault is named after all MIME types of an offer, joined by commas in order. The third one
  // therefore matches the three-flavour logo offer, while the second matches a PNG offered alone.
  backend.fail("set_clipboard:" + std::string(runtime::kPlainTextType), "no owner");
  backend.fail("set_clipboard:image/png", "no owner");
  backend.fail("set_clipboard:image/svg+xml,application/pdf,image/png", "no owner");
  EXPECT_EQ(call_and_wait("copy_text_to_clipboard", {{"text", "x"}}).error(), "Failed to copy text to clipboard: no owner");
  EXPECT_EQ(call_and_wait("copy_image_to_clipboard", {{"pngBase64", "aGVsbG8="}}).error(),
            "Failed to copy image to clipboard: no owner");
  EXPECT_EQ(call_and_wait("copy_svg_logo_to_clipboard", {{"svgText", kLogo}}).error(),
            "Failed to copy SVG to clipboard: no owner");
}

TEST_F(ClipboardCommandsTest, OnThisSystemCopiesGoToTheDesktopClipboard) {
  auto target = clipboard::system_copy_target(runtime->async());
  // The cast gives null for any other kind of target, so this checks the choice without copying
  // anything.
  EXPECT_NE(dynamic_cast<clipboard::DesktopClipboardTarget*>(target.get()), nullptr);
}

// A macOS build copies through the system tools instead: here the stand-in pbcopy, first on PATH,
// records what it read.
TEST_F(ClipboardCommandsTest, OnMacOsCopiesGoThroughTheSystemTools) {
  namespace fs = std::filesystem;
  // mkdtemp writes the final name over the six X characters, so it needs a writable buffer, and
  // pattern holds the real path afterwards.
  std::string pattern = (fs::temp_directory_path() / "zuvo-copy-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  for (const char* dir : {"calls", "control"}) fs::create_directory(root / dir);
  // Copied into a string, because a later setenv may invalidate the pointer that getenv returned.
  const std::string old_path = ::getenv("PATH") ? ::getenv("PATH") : "";
  ::setenv("ZUVO_STAND_IN_DIR", root.c_str(), 1);
  ::setenv("PATH", (std::string(ZUVO_STAND_INS) + ":" + old_path).c_str(), 1);

  // From here results are only collected; the checks come after PATH is restored and the folder
  // removed, so a failing one cannot leave a changed environment to later tests.
  auto target = clipboard::system_copy_target(platform::macos_platform(), runtime->async());
  const bool system_tools = dynamic_cast<clipboard::SystemToolTarget*>(target.get()) != nullptr;
  const auto copied = target->copy_text("Grüße ✓");
  std::vector<std::string> inputs;
  for (const auto& call : fs::directory_iterator(root / "calls"))
    if (call.path().filename().string().starts_with("pbcopy.")) inputs.push_back(read_file(call.path() / "stdin"));

  ::setenv("PATH", old_path.c_str(), 1);
  ::unsetenv("ZUVO_STAND_IN_DIR");
  fs::remove_all(root);
  EXPECT_TRUE(system_tools);
  EXPECT_EQ(copied, Status{});
  EXPECT_EQ(inputs, std::vector<std::string>{"Grüße ✓"});
  // The text went to the tool and must not have reached the desktop clipboard as well.
  EXPECT_TRUE(backend.clipboard.empty());
}

}  // namespace
}  // namespace zuvo::testing
