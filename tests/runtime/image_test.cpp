/*
 * Exercises image handling the way a page uses it: a command goes in with JSON arguments, and the
 * JSON answer or error text is compared. A picture enters as raw RGBA, PNG bytes or a file path
 * and becomes a resource, whose number (rid) later commands pass back together with the label of
 * the page that made it. Answers may come from another thread, so the shared helper runs the
 * pending UI work until the responder has fired. Two tests go around the commands and check the
 * size limits and the resource table's per-page budget directly.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

#include "runtime/plugins/core/image_decode.hpp"
#include "support/app_fixture.hpp"
#include "support/temp_home.hpp"

namespace zuvo::testing {
namespace {

using runtime::CallOrigin;
using runtime::core::check_image_size;

// 2×1 RGBA: opaque red, then half-transparent blue.
const std::vector<std::uint8_t> kSmallPng = {
    137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 2, 0, 0, 0, 1, 8, 6, 0, 0, 0, 244, 34, 127,
    138, 0, 0, 0, 14, 73, 68, 65, 84, 120, 156, 99, 248, 207, 192, 0, 66, 13, 0, 15, 122, 3, 126, 119, 233, 127, 151,
    0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130};
// Four bytes a pixel, so 2×1 needs 8. It serves both as raw input and as the pixels expected from
// decoding kSmallPng, which ties the two forms together.
const std::vector<std::uint8_t> kSmallRgba = {255, 0, 0, 255, 0, 0, 255, 128};
// Headers that claim more than the limits allow (the pixel data is a token few bytes).
const std::vector<std::uint8_t> kTallSide = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 78, 32, 0, 0, 0, 1, 8, 6, 0, 0, 0, 59, 180, 158, 142, 0, 0, 0, 11, 73, 68, 65, 84, 120, 156, 99, 96, 0, 2, 0, 0, 5, 0, 1, 122, 94, 171, 63, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130};
// Here each side is within the side limit and the product alone is too large, so this reaches the
// check that kTallSide never gets to.
const std::vector<std::uint8_t> kTooManyPixels = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 64, 0, 0, 0, 64, 0, 8, 6, 0, 0, 0, 169, 200, 16, 132, 0, 0, 0, 11, 73, 68, 65, 84, 120, 156, 99, 96, 0, 2, 0, 0, 5, 0, 1, 122, 94, 171, 63, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130};

// A black grey-scale PNG: a few kilobytes, whatever size it claims.
std::vector<std::uint8_t> black_png(std::uint32_t width, std::uint32_t height) {
  // The zero fill matters: libpng expects the structure cleared, with its version set, before the
  // first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_GRAY;
  // Width is widened before the multiplication, so the product is not computed in 32 bits. The
  // vector's zero fill is what makes the picture black, and also what makes it compress so well.
  const std::vector<std::uint8_t> pixels(std::size_t{width} * height);
  png_alloc_size_t size = 0;
  // With no output buffer, libpng stores the number of bytes needed in `size`. The row stride of 0
  // means tightly packed rows.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::vector<std::uint8_t> out(size);
  // `size` goes in as the buffer's capacity and comes back as the bytes written, which is why the
  // vector is resized to it afterwards.
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// The accepted rows sit on the limits: 16384×4096 and 8192×8192 are both exactly 67108864 pixels,
// while 8193×8192 is 8192 too many. The last rows have products near or beyond the 64-bit range,
// so a check that relied on the multiplication alone could be misled by a wrapped value.
TEST(ImageLimits, SizesAreCheckedWithoutOverflow) {
  const std::tuple<std::uint64_t, std::uint64_t, bool> cases[] = {
      {1, 1, true},         {16384, 4096, true},    {8192, 8192, true},         {0, 1, false},
      {1, 0, false},        {16385, 1, false},      {1, 16385, false},          {16384, 16384, false},
      {8193, 8192, false},  {UINT32_MAX, UINT32_MAX, false}, {UINT64_MAX, 2, false},
  };
  for (const auto& [w, h, ok] : cases) EXPECT_EQ(check_image_size(w, h).has_value(), ok) << w << "x" << h;
}

class ImagePluginTest : public AppFixture {
 protected:
  // Turns a failure into a string starting with "error: ", so success and refusal can both be
  // checked with one JSON comparison.
  Json answer(std::string command, Json args, std::string window = "main") {
    auto got = answer_later(std::move(command), std::move(args), window);
    return got ? *got : Json("error: " + got.error());
  }
  // Some commands answer from the task pool: plays the UI thread until the answer is in. Whether
  // it was in before the UI thread ran again goes to `at_once`.
  Result<Json> answer_later(std::string command, Json args, std::string window = "main", bool* at_once = nullptr) {
    // The responder may run on a pool thread, so the result and the flag live in shared storage
    // that its copies keep alive. The result is stored before the flag is set; whoever sees the
    // flag true may therefore read the result.
    auto outcome = std::make_shared<std::optional<Result<Json>>>();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    runtime::Responder responder([outcome, answered](Result<Json> r) {
      *outcome = std::move(r);
      *answered = true;
    });
    runtime->invoke({{std::move(command), std::move(args), window, window, CallOrigin::Own}, responder});
    // Must be read before the loop below runs any UI work, or an answer that needed the UI thread
    // would look immediate.
    if (at_once) *at_once = *answered;
    // The loop ends only once the responder has been called; yielding lets the pool thread get on
    // with its work in the meantime.
    while (!*answered) {
      backend.run_pending();
      std::this_thread::yield();
    }
    return std::move(**outcome);
  }
  // For commands that answer a bare rid. A failure is recorded with its error text and gives 0, so
  // the calling test goes on to its next check.
  std::uint64_t made(const Json& args, const char* command = "plugin:image|new", std::string window = "main") {
    auto got = answer_later(command, args, window);
    EXPECT_TRUE(got) << got.error();
    return got ? got->get<std::uint64_t>() : 0;
  }
};

TEST_F(ImagePluginTest, NewImagesAnswerTheirSizeAndPixels) {
  auto rid = made({{"rgba", kSmallRgba}, {"width", 2}, {"height", 1}});
  EXPECT_EQ(answer("plugin:image|size", {{"rid", rid}}), (Json{{"width", 2}, {"height", 1}}));
  EXPECT_EQ(answer("plugin:image|rgba", {{"rid", rid}}), Json(kSmallRgba));
}

// The rows also pin the order of the checks. An empty array with 65536×65536 is reported for its
// side, not for its length or pixel count, so the size is judged before the data length and the
// side before the product. 4294967296 is one more than a u32 can hold.
TEST_F(ImagePluginTest, NewRefusesWrongLengthsAndSizes) {
  const std::pair<Json, std::string> cases[] = {
      {{{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}}, "invalid args `rgba` for command `plugin:image|new`: the rgba data has 3 bytes: a 1×1 image needs 4"},
      {{{"rgba", Json::array()}, {"width", 0}, {"height", 0}}, "the image is empty: width and height must be at least 1"},
      {{{"rgba", Json::array()}, {"width", 65536}, {"height", 65536}},
       "the image is 65536×65536 pixels: a side may be at most 16384"},
      {{{"rgba", Json::array()}, {"width", 16384}, {"height", 16384}},
       "the image is 16384×16384 pixels: at most 67108864 pixels are allowed"},
      {{{"rgba", {1, 2, 3, 256}}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `plugin:image|new`: invalid value: integer `256`, expected u8"},
      {{{"rgba", "AAAA"}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `plugin:image|new`: invalid type: string \"AAAA\", expected a sequence of bytes"},
      {{{"rgba", Json::array()}, {"width", -1}, {"height", 1}},
       "invalid args `width` for command `plugin:image|new`: invalid value: integer `-1`, expected u32"},
      {{{"rgba", Json::array()}, {"width", 4294967296}, {"height", 1}},
       "invalid args `width` for command `plugin:image|new`: invalid value: integer `4294967296`, expected u32"},
      {{{"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `plugin:image|new`: command plugin:image|new missing required key rgba"},
  };
  for (const auto& [args, error] : cases) EXPECT_EQ(answer("plugin:image|new", args), "error: " + error) << args;
}

TEST_F(ImagePluginTest, DecodesPngFromBytesAndFiles) {
  auto rid = made({{"bytes", kSmallPng}}, "plugin:image|from_bytes");
  EXPECT_EQ(answer("plugin:image|rgba", {{"rid", rid}}), Json(kSmallRgba));

  TempHome home;
  const auto file = home.path() / "icon.png";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // command opens the file.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kSmallPng.data()), kSmallPng.size());
  auto from_file = made({{"path", file.string()}}, "plugin:image|from_path");
  EXPECT_EQ(answer("plugin:image|size", {{"rid", from_file}}), (Json{{"width", 2}, {"height", 1}}));
  // The same picture loaded twice gives two resources, each with its own rid.
  EXPECT_NE(from_file, rid);
}

TEST_F(ImagePluginTest, RefusesHostileAndUnknownData) {
  // Long enough to be taken for a PNG but cut off early, so the refusal comes from decoding and
  // not from the format check.
  auto truncated = std::vector<std::uint8_t>(kSmallPng.begin(), kSmallPng.begin() + 45);
  // The first two are refused for the size their headers claim, although they carry hardly any
  // data. Empty input counts as an unknown format and not as a broken PNG.
  const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
      {kTallSide, "the image is 20000×1 pixels: a side may be at most 16384"},
      {kTooManyPixels, "the image is 16384×16384 pixels: at most 67108864 pixels are allowed"},
      {{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, "unsupported image format: only PNG images are read"},
      {{}, "unsupported image format: only PNG images are read"},
  };
  for (const auto& [bytes, error] : cases) EXPECT_EQ(answer("plugin:image|from_bytes", {{"bytes", bytes}}), "error: " + error);
  auto broken = answer("plugin:image|from_bytes", {{"bytes", truncated}});
  EXPECT_TRUE(broken.get<std::string>().starts_with("error: invalid PNG image: ")) << broken;
  auto missing = answer("plugin:image|from_path", {{"path", "/nonexistent/x.png"}});
  EXPECT_TRUE(missing.get<std::string>().starts_with("error: cannot read image file /nonexistent/x.png: ")) << missing;
}

// A file is read and decoded on a pool thread: the call is not answered before the UI thread runs
// again, whatever the outcome.
TEST_F(ImagePluginTest, DecodingHappensOffTheUiThread) {
  TempHome home;
  const auto file = home.path() / "icon.png";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kSmallPng.data()), kSmallPng.size());
  const std::tuple<const char*, Json, bool> cases[] = {
      {"plugin:image|from_path", {{"path", file.string()}}, true},
      {"plugin:image|from_bytes", {{"bytes", kSmallPng}}, true},
      {"plugin:image|from_path", {{"path", (home.path() / "none.png").string()}}, false},
  };
  for (const auto& [command, args, decodes] : cases) {
    // Starts as true, so the check below fails if the helper does not write it.
    bool at_once = true;
    auto got = answer_later(command, args, "main", &at_once);
    EXPECT_FALSE(at_once) << command << " " << args;
    EXPECT_EQ(got.has_value(), decodes) << command << " " << args;
  }
}

// rgba answers a JSON array of numbers, over ten bytes of the answer for each byte of the image: a
// picture of a few kilobytes may claim hundreds of megabytes of it.
TEST_F(ImagePluginTest, RgbaRefusesLargeResultsAtOnce) {
  // 4096×1024 is 4194304 pixels: well within the decoding limit, but 16 times what the rgba
  // command will answer. The image can therefore be made and measured, and only reading its pixels
  // is refused.
  auto rid = made({{"bytes", black_png(4096, 1024)}}, "plugin:image|from_bytes");
  EXPECT_EQ(answer("plugin:image|size", {{"rid", rid}}), (Json{{"width", 4096}, {"height", 1024}}));
  const Json refused = answer("plugin:image|rgba", {{"rid", rid}});
  // If the refusal ever fails, the message shows how many numbers came back instead of printing
  // all 16777216 of them.
  EXPECT_EQ(refused.is_string() ? refused.get<std::string>() : std::to_string(refused.size()) + " numbers",
            "error: the image is 4096×1024 pixels: plugin:image|rgba answers at most 262144 pixels");
  // 512×512 is exactly 262144 pixels, the largest answer allowed. The grey source comes back as
  // RGBA, hence the factor of 4.
  auto fits = made({{"bytes", black_png(512, 512)}}, "plugin:image|from_bytes");
  EXPECT_EQ(answer("plugin:image|rgba", {{"rid", fits}}).size(), 512u * 512 * 4);
}

TEST_F(ImagePluginTest, ResourcesBelongToTheirPage) {
  auto mine = made({{"rgba", kSmallRgba}, {"width", 2}, {"height", 1}});
  // One text covers another page's rid, a closed rid and one that was never given out, so a page
  // cannot tell these cases apart.
  const std::string unknown = "error: resource id " + std::to_string(mine) + " is invalid";
  EXPECT_EQ(answer("plugin:image|size", {{"rid", mine}}, "tray"), unknown);
  EXPECT_EQ(answer("plugin:resources|close", {{"rid", mine}}, "tray"), unknown);
  EXPECT_EQ(answer("plugin:image|size", {{"rid", 999999}}), "error: resource id 999999 is invalid");
  EXPECT_EQ(answer("plugin:image|size", {{"rid", "1"}}),
            "error: invalid args `rid` for command `plugin:image|size`: invalid type: string \"1\", expected u64");

  // A successful close answers null. The rid stays invalid afterwards, and closing it again is an
  // error.
  EXPECT_EQ(answer("plugin:resources|close", {{"rid", mine}}), Json());
  EXPECT_EQ(answer("plugin:image|size", {{"rid", mine}}), unknown);
  EXPECT_EQ(answer("plugin:resources|close", {{"rid", mine}}), unknown);

  auto held = made({{"rgba", kSmallRgba}, {"width", 2}, {"height", 1}});
  // A resource of the other page, there to show that resetting "main" leaves it alone.
  auto other = made({{"rgba", kSmallRgba}, {"width", 2}, {"height", 1}}, "plugin:image|new", "tray");
  runtime->page_reset("main");  // the document went away, and what it held with it
  EXPECT_EQ(answer("plugin:image|size", {{"rid", held}}), "error: resource id " + std::to_string(held) + " is invalid");
  EXPECT_EQ(answer("plugin:image|size", {{"rid", other}}, "tray"), (Json{{"width", 2}, {"height", 1}}));
  EXPECT_EQ(runtime->resources().count("main"), 0u);
}

// The arguments are the ones accepted elsewhere, so the caller's origin is the only thing left to
// refuse.
TEST_F(ImagePluginTest, ForeignPagesAreRefused) {
  auto got = backend.call("plugin:image|new", {{"rgba", kSmallRgba}, {"width", 2}, {"height", 1}}, "main",
                          CallOrigin::Foreign);
  EXPECT_EQ(got->error(), "Command plugin:image|new not allowed by ACL");
}

TEST(ResourceTableTest, EachPageHasABudget) {
  // Only claims its size and allocates nothing: the table goes by what footprint() reports.
  struct Big : runtime::Resource {
    std::uint64_t footprint() const override { return 400ull * 1024 * 1024; }
  };
  runtime::ResourceTable table;
  EXPECT_TRUE(table.add("main", std::make_shared<Big>()));
  EXPECT_TRUE(table.add("main", std::make_shared<Big>()));
  // Two entries make 800 MiB and fit; a third would bring the page to 1200 MiB. The "tray" page
  // has its own count, and dropping an owner gives its whole share back.
  auto third = table.add("main", std::make_shared<Big>());
  ASSERT_FALSE(third);
  EXPECT_EQ(third.error(), "the page holds too many resources: close some before making more");
  EXPECT_TRUE(table.add("tray", std::make_shared<Big>()));
  table.drop_owner("main");
  EXPECT_TRUE(table.add("main", std::make_shared<Big>()));
}

}  // namespace
}  // namespace zuvo::testing
