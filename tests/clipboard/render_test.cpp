// The render step end to end: canvas sizes, the PNG and PDF read back, parse failures, threads.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <memory>
#include <poppler-document.h>
#include <poppler-page.h>
#include <string>
#include <thread>
#include <vector>

#include "clipboard/render/canvas_size.hpp"
#include "clipboard/render/render.hpp"

namespace zuvo::clipboard {
namespace {

// Small SVG texts are rendered and the output is read back with libpng and poppler, so the checks
// look at real pixels, pages and fonts. Most tests build a document with svg(), pass it through
// render_ok(), and hand the bytes to decode_png() or open_pdf(). The canvas arithmetic is also
// tested directly, without a render. The language test changes the process environment, and the
// last test compares renders from several threads with one made beforehand.
struct Rgba {
  std::uint8_t r, g, b, a;
};

// Pixels are stored row by row, four bytes each, with no padding between rows.
struct DecodedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool rgba_in_file = false;  // the file's own colour type is RGBA, 8 bits a channel
  std::vector<std::uint8_t> pixels;
  Rgba at(std::uint32_t x, std::uint32_t y) const {
    // In a 512 wide image, x = 10 and y = 300 give byte (300 * 512 + 10) * 4 = 614440. Widening y
    // first keeps the product out of 32-bit arithmetic. The index is unchecked, so x and y must
    // lie inside the picture.
    const auto* p = &pixels[(std::size_t{y} * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

DecodedPng decode_png(const std::string& bytes) {
  png_image image{};
  // libpng's simplified API requires the version to be set, with the rest of the struct zeroed,
  // before reading begins.
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
  DecodedPng decoded;
  decoded.width = image.width;
  decoded.height = image.height;
  // At this point the format still describes the file. It must be read before the next line
  // replaces it with the format wanted for the output.
  decoded.rgba_in_file = image.format == PNG_FORMAT_RGBA;
  image.format = PNG_FORMAT_RGBA;  // straight alpha, as stored
  // The size macro depends on the format as well as the dimensions, so it has to follow the
  // assignment above. A 512 by 256 picture takes 524,288 bytes.
  decoded.pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for tightly packed rows, which is the layout that at() indexes.
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) << image.message;
  return decoded;
}

// Poppler takes a pointer to a modifiable char vector, hence the copy. It returns null for data it
// cannot open, so callers assert on the result before using it.
std::unique_ptr<poppler::document> open_pdf(const std::string& bytes) {
  std::vector<char> data(bytes.begin(), bytes.end());
  return std::unique_ptr<poppler::document>(poppler::document::load_from_data(&data));
}

std::string svg(std::string_view size_attributes, std::string_view body = "") {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" )" + std::string(size_attributes) + ">" + std::string(body) +
         "</svg>";
}

// A failed render marks the test as failed but still returns an empty result, so the caller
// carries on and its own checks may fail as well.
RenderedLogo render_ok(const std::string& text) {
  auto rendered = render_svg_to_png_and_pdf(text);
  EXPECT_TRUE(rendered) << rendered.error();
  return rendered ? std::move(*rendered) : RenderedLogo{};
}

TEST(CanvasSize, WorkedSizes) {
  struct Row {
    float width, height, scale;
    std::uint32_t canvas_width, canvas_height;
  };
  // A drawing whose longer side is below 512 is enlarged to reach it; others keep scale 1. The
  // rows fit a side under one pixel counting as 1 before scaling, and the product being rounded: 3
  // * 2.56 = 7.68 gives 8, and a height of 0.4 gives 1 * 5.12, so 5.
  const Row rows[] = {
      {100, 50, 5.12f, 512, 256},       {24, 24, 21.333334f, 512, 512},  {200, 3, 2.56f, 512, 8},
      {511, 10, 1.0019569f, 512, 10},   {512, 100, 1, 512, 100},         {1000, 500, 1, 1000, 500},
      {0.5f, 0.5f, 512, 512, 512},      {100, 0.4f, 5.12f, 512, 5},
  };
  for (const auto& row : rows) {
    const auto size = canvas_size_for(row.width, row.height);
    EXPECT_FLOAT_EQ(size.scale, row.scale) << row.width << " by " << row.height;
    EXPECT_EQ(size.width, row.canvas_width) << row.width << " by " << row.height;
    EXPECT_EQ(size.height, row.canvas_height) << row.width << " by " << row.height;
  }
}

TEST(CanvasSize, PixelCountsSaturate) {
  // Floats just below 2^32 are 256 apart. This is the largest of them, 2^32 - 256, and it already
  // saturates, while the next one down, 2^32 - 512, must come through unchanged.
  EXPECT_EQ(saturating_pixel_count(4294967040.0f), 4294967295u);
  EXPECT_EQ(saturating_pixel_count(1e30f), 4294967295u);
  EXPECT_EQ(saturating_pixel_count(4294966784.0f), 4294966784u);
  EXPECT_EQ(saturating_pixel_count(0.0f), 0u);
  EXPECT_EQ(canvas_size_for(1e20f, 1).width, 4294967295u);
}

TEST(Render, SmallDrawingEnlargedAndPdfAtNaturalSize) {
  // The scale is 512 / 100 = 5.12, so the PNG is 512 by 256, while the PDF page stays at the
  // unscaled 100 by 50.
  const auto rendered = render_ok(svg(R"(width="100" height="50")", R"(<rect width="100" height="50"/>)"));
  const auto png = decode_png(rendered.png);
  EXPECT_EQ(png.width, 512u);
  EXPECT_EQ(png.height, 256u);
  const auto pdf = open_pdf(rendered.pdf);
  ASSERT_TRUE(pdf);
  ASSERT_EQ(pdf->pages(), 1);
  // create_page hands over ownership of the page, so it is wrapped at once.
  const auto page = std::unique_ptr<poppler::page>(pdf->create_page(0));
  EXPECT_DOUBLE_EQ(page->page_rect().width(), 100);
  EXPECT_DOUBLE_EQ(page->page_rect().height(), 50);
}

TEST(Render, LargeDrawingKeepsItsSize) {
  const auto png = decode_png(render_ok(svg(R"(width="2000" height="1000")")).png);
  EXPECT_EQ(png.width, 2000u);
  EXPECT_EQ(png.height, 1000u);
}

TEST(Render, SizeFromViewBoxThenDefault) {
  // With no width or height the viewBox sets the size: 512 / 40 = 12.8, and 20 * 12.8 = 256.
  EXPECT_EQ(decode_png(render_ok(svg(R"(viewBox="0 0 40 20")")).png).height, 256u);
  const auto fallback = decode_png(render_ok(svg("")).png);
  EXPECT_EQ(fallback.width, 512u);
  EXPECT_EQ(fallback.height, 512u);
}

TEST(Render, TinyDrawingPaintsOnlyTheTopLeftQuarter) {
  // The half-pixel side counts as 1 when the scale is chosen, giving 512, but the rectangle itself
  // scales to 0.5 * 512 = 256 pixels. Samples at 10 and 250 fall inside it, and those at 300 and
  // 500 outside.
  const auto png =
      decode_png(render_ok(svg(R"(width="0.5" height="0.5")", R"(<rect width="0.5" height="0.5" fill="#00f"/>)")).png);
  ASSERT_EQ(png.width, 512u);
  ASSERT_EQ(png.height, 512u);
  EXPECT_EQ(png.at(10, 10).a, 255);
  EXPECT_EQ(png.at(250, 250).b, 255);
  EXPECT_EQ(png.at(300, 10).a, 0);
  EXPECT_EQ(png.at(10, 300).a, 0);
  EXPECT_EQ(png.at(500, 500).a, 0);
}

TEST(Render, PngIsRgbaWithStraightAlpha) {
  // The scale of 51.2 puts the border between the two rectangles at x = 256. The raw string needs
  // its own delimiter because the fill value ends in a parenthesis and a quote, which would close
  // a plain one.
  const auto png = decode_png(render_ok(svg(R"(width="10" height="10")",
                                            R"svg(<rect width="5" height="10" fill="rgb(200,100,50)" fill-opacity="0.5"/>
                                               <rect x="5" width="5" height="10" fill="#fff"/>)svg"))
                                  .png);
  EXPECT_TRUE(png.rgba_in_file);
  // Premultiplied colour would show red near 100 here instead of 200. The tolerance of 1 absorbs
  // rounding, as half of 255 is 127.5.
  const auto half = png.at(10, 10);
  EXPECT_NEAR(half.r, 200, 1);
  EXPECT_NEAR(half.g, 100, 1);
  EXPECT_NEAR(half.b, 50, 1);
  EXPECT_NEAR(half.a, 128, 1);
  const auto opaque = png.at(500, 10);
  EXPECT_EQ(opaque.r, 255);
  EXPECT_EQ(opaque.a, 255);
  // An opaque picture keeps its alpha channel too.
  EXPECT_TRUE(decode_png(render_ok(svg(R"(width="10" height="10")", R"(<rect width="10" height="10"/>)")).png)
                  .rgba_in_file);
}

TEST(Render, PdfKeepsTextAsTextWithEmbeddedSubsetFonts) {
  const auto rendered = render_ok(
      svg(R"(width="200" height="60")", R"(<text x="5" y="40" font-family="sans-serif" font-size="30">Zuvo</text>)"));
  const auto pdf = open_pdf(rendered.pdf);
  ASSERT_TRUE(pdf);
  const auto fonts = pdf->fonts();
  // Without this check an empty font list would let the loop below pass without testing anything.
  ASSERT_FALSE(fonts.empty());
  for (const auto& font : fonts) {
    EXPECT_TRUE(font.is_embedded()) << font.name();
    EXPECT_TRUE(font.is_subset()) << font.name();
  }
  const auto page = std::unique_ptr<poppler::page>(pdf->create_page(0));
  // Extracting the word works only if the PDF holds real characters; text drawn as outlines would
  // yield nothing.
  EXPECT_NE(page->text().to_latin1().find("Zuvo"), std::string::npos);
}

TEST(Render, ParseFailuresCarryTheParserText) {
  struct Case {
    std::string input;
    std::string message;
  };
  // The size rows cover zero and negative values, with and without a unit, and one with a leading
  // space, and all must give the same message.
  const Case cases[] = {
      {svg(R"(width="10" height="10")", "<g>"),
       "Failed to parse SVG: SVG data parsing failed cause Premature end of data in tag svg line 1"},
      {"not svg at all", "Failed to parse SVG: SVG data parsing failed cause Start tag expected, '<' not found"},
      {svg(R"(width="0" height="10")"), "Failed to parse SVG: SVG has an invalid size"},
      {svg(R"(width="10" height="0px")"), "Failed to parse SVG: SVG has an invalid size"},
      {svg(R"(width="-20" height="10")"), "Failed to parse SVG: SVG has an invalid size"},
      {svg(R"(width="10" height=" -1.5mm")"), "Failed to parse SVG: SVG has an invalid size"},
  };
  for (const auto& c : cases) {
    const auto rendered = render_svg_to_png_and_pdf(c.input);
    ASSERT_FALSE(rendered) << c.input;
    EXPECT_EQ(rendered.error(), c.message) << c.input;
  }
}

TEST(Render, SystemLanguageIsEnglishWhateverTheLocale) {
  ::setenv("LANGUAGE", "de", 1);  // this test runs alone in its process
  struct Case {
    std::string_view languages;
    bool chosen;
  };
  // A tag matches when it is "en" or begins with "en-", and one match in a comma-separated list is
  // enough. Sharing the first letters does not count, so "english" falls through.
  const Case cases[] = {{"en", true}, {"en-GB", true}, {"fr, en-US", true}, {"de", false}, {"english", false}};
  for (const auto& c : cases) {
    // A switch draws the first child whose conditions hold, so red means the language matched and
    // blue means the unconditional second rectangle was used.
    const auto body = R"(<switch><rect systemLanguage=")" + std::string(c.languages) +
                      R"(" width="10" height="10" fill="#f00"/><rect width="10" height="10" fill="#00f"/></switch>)";
    const auto pixel = decode_png(render_ok(svg(R"(width="10" height="10")", body)).png).at(5, 5);
    EXPECT_EQ(pixel.r, c.chosen ? 255 : 0) << c.languages;
    EXPECT_EQ(pixel.b, c.chosen ? 0 : 255) << c.languages;
  }
}

TEST(Render, ParallelRendersAgree) {
  const auto text = svg(R"(width="120" height="40")",
                        R"(<text x="2" y="30" font-family="serif" font-size="24">Parallel</text>
                           <circle cx="100" cy="20" r="15" fill="teal"/>)");
  const auto expected = render_ok(text).png;
  constexpr int kThreads = 4, kRendersEach = 5;
  // Each thread writes to its own slot, so no lock is needed.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::jthread> threads;
  // The index is captured by value because the loop changes it while the threads run.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRendersEach; ++i) {
        const auto rendered = render_svg_to_png_and_pdf(text);
        // The PNG must match byte for byte, while the PDF is only required to be non-empty.
        if (!rendered || rendered->png != expected || rendered->pdf.empty()) ++mismatches[t];
      }
    });
  // Destroying a jthread joins it, so the counts are final before they are read below.
  threads.clear();
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace zuvo::clipboard
