// The render step as the app runs it, in a worker process: documents that crash, stall or exhaust
// the renderer end with a message, the app's own memory stays put, and the next copy works.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "clipboard/render/render.hpp"
#include "clipboard/render_worker/limits.hpp"
#include "clipboard/render_worker/worker_pool.hpp"
#include "codec/base64.hpp"

namespace zuvo::clipboard {
namespace {

// Builds SVG documents in memory, some plain and some far costlier to render than to store, and
// passes them to the isolated renderer. The helpers feed one another: deflated compresses the rows
// for blank_png, data_url wraps the bytes as base64, and image_of places the result inside an SVG.
// The tests then compare isolated output with a direct render, match each costly document's exact
// message against a list, share one pool between threads, and start a pool on a path that does not
// exist. The memory check relies on a peak for the whole test process, so where the first reading
// is taken matters.
constexpr std::string_view kLogo =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"><rect width="100" height="50" fill="#4b6bfb"/></svg>)";
constexpr std::string_view kOpen =
    R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)";

// Linux reports ru_maxrss in KiB, hence the division. It is a high-water mark that never falls, so
// the difference between two readings shows only growth beyond the earlier peak.
long peak_rss_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// PNG stores its integers most significant byte first: 16384 becomes 00 00 40 00. The braces build
// the string from four chars, so zero bytes are kept.
std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string deflated(const std::string& raw, bool as_gzip) {
  z_stream stream{};
  // Window bits of 15 give a zlib wrapper, which PNG image data needs; adding 16 makes 31, which
  // gives a gzip wrapper instead.
  deflateInit2(&stream, 9, Z_DEFLATED, as_gzip ? 31 : 15, 9, Z_DEFAULT_STRATEGY);
  // deflateBound is the worst-case size, so the single Z_FINISH call below has room to complete;
  // the resize to total_out then drops the spare bytes.
  std::string out(deflateBound(&stream, raw.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A black-and-white PNG of the given size: tiny as a file, width x height x 4 bytes once decoded.
std::string blank_png(std::uint32_t width, std::uint32_t height) {
  // A chunk's length field counts the data alone, while its CRC covers the type and the data but
  // not the length.
  auto chunk = [](std::string_view type, const std::string& data) {
    std::string body = std::string(type) + data;
    return be32(static_cast<std::uint32_t>(data.size())) + body +
           be32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  std::string rows;
  // One filter byte, then one bit per pixel rounded up to whole bytes: a width of 16384 gives 1 +
  // 2048 = 2049 bytes a row.
  const std::string row(1 + (width + 7) / 8, '\0');
  for (std::uint32_t y = 0; y < height; ++y) rows += row;
  // Bit depth 1, then greyscale, and zeros for compression, filter and interlace. The explicit
  // length of 5 is needed because the literal holds zero bytes.
  const std::string header = be32(width) + be32(height) + std::string("\x01\x00\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", deflated(rows, false)) +
         chunk("IEND", "");
}

std::string data_url(std::string_view type, const std::string& bytes) {
  return "data:" + std::string(type) + ";base64," + codec::base64_encode(std::string_view(bytes));
}

// Every element points at the one before, so drawing the last means following the whole chain.
// With length 3, u1 refers to u0, u2 to u1, and the visible <use> to u2.
std::string use_chain(int length) {
  std::string svg = std::string(kOpen) + R"(<defs><rect id="u0" width="1" height="1"/>)";
  for (int i = 1; i < length; ++i)
    svg += "<use id=\"u" + std::to_string(i) + "\" xlink:href=\"#u" + std::to_string(i - 1) + "\"/>";
  return svg + "</defs><use xlink:href=\"#u" + std::to_string(length - 1) + "\"/></svg>";
}

// Each blur reads the one before; one intermediate picture, so only processor time grows.
std::string blur_chain(int length) {
  std::string filter = R"(<filter id="f" x="0" y="0" width="1" height="1">)";
  for (int i = 0; i < length; ++i)
    filter += std::string(R"(<feGaussianBlur in=")") + (i == 0 ? "SourceGraphic" : "b") +
              R"(" stdDeviation="30" result="b"/>)";
  // The svg delimiter is needed because url(#f)" contains the pair of characters that would end a
  // plain raw string.
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)" + filter +
         R"svg(</filter><rect width="1000" height="1000" fill="red" filter="url(#f)"/></svg>)svg";
}

std::string image_of(const std::string& url) {
  return std::string(kOpen) + R"(<image width="100" height="100" xlink:href=")" + url + R"("/></svg>)";
}

TEST(RenderWorker, GivesTheSameBytesAsTheRenderStepItself) {
  const auto isolated = render_svg_isolated(kLogo);
  const auto direct = render_svg_to_png_and_pdf(kLogo);
  ASSERT_TRUE(isolated.has_value()) << isolated.error();
  ASSERT_TRUE(direct.has_value()) << direct.error();
  EXPECT_EQ(isolated->png, direct->png);
  EXPECT_EQ(isolated->pdf.size(), direct->pdf.size());  // the PDF carries its creation time
  EXPECT_EQ(render_svg_isolated(R"(<svg width="0"/>)").error(), "Failed to parse SVG: SVG has an invalid size");
}

// Each of these took the whole process down, or held it for seconds and gigabytes, when the
// render ran inside it.
TEST(RenderWorker, HostileDocumentsEndTheWorkerNotTheApp) {
  const std::string too_slow = "Failed to parse SVG: the drawing takes more than 3 s to render";
  const std::string stopped = "Failed to allocate pixmap for SVG render";
  struct Case {
    std::string_view name;
    std::string input;
    std::vector<std::string> messages;  // any of these; "" when the picture may be dropped instead
  };
  // 400,000 copies of a 28-character element make about 11 MB of text, so repetitive that it
  // compresses very well.
  const std::string many_rects = std::string(kOpen) + [] {
    std::string rects;
    for (int i = 0; i < 400'000; ++i) rects += R"(<rect width="1" height="1"/>)";
    return rects;
  }() + "</svg>";
  const Case cases[] = {
      {"a chain of <use> overflows the renderer's stack", use_chain(5000), {stopped}},
      {"3000 chained blurs", blur_chain(3000), {too_slow}},
      // The worker's memory bound makes the picture's decoding fail, and librsvg leaves it out.
      {"a 30 KB PNG of 16384 x 16384 pixels", image_of(data_url("image/png", blank_png(16384, 16384))),
       {"", stopped, "Failed to parse SVG: rendering error: NoMemory"}},
      {"a gzip-compressed SVG inside a data: URL", image_of(data_url("image/svg+xml", deflated(many_rects, true))),
       {stopped, too_slow, "Failed to parse SVG: rendering error: NoMemory",
        "Failed to generate PDF: rendering error: NoMemory"}},
  };
  // Read after the inputs are built, so that their own memory counts in the baseline and not as
  // growth.
  const long before = peak_rss_mib();
  for (const auto& c : cases) {
    const auto rendered = render_svg_isolated(c.input);
    // A successful render counts as the empty message, so it passes only where the case lists "".
    const std::string message = rendered ? "" : rendered.error();
    EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), message), c.messages.end()) << c.name << ": " << message;
    // A plain document after each costly one shows that the failure did not carry over to the next
    // render.
    EXPECT_TRUE(render_svg_isolated(kLogo).has_value()) << "after " << c.name;
  }
  // The large PNG alone would take 16384 x 16384 x 4 bytes, or 1024 MiB, so decoding it in this
  // process would far exceed 64.
  EXPECT_LT(peak_rss_mib() - before, 64) << "the documents' cost stays in the worker";
}

TEST(RenderWorker, RendersAtOnceFromSeveralThreads) {
  const auto program = render_worker_beside_this_program();
  ASSERT_TRUE(program.has_value()) << program.error();
  RenderWorkerPool pool(*program, worker_limits::kMaxWorkers);
  // Sized before the threads start: each one holds a reference to its own element, so no lock is
  // needed, but the vector must not grow while they run.
  std::vector<std::string> pngs(6);
  std::vector<std::jthread> threads;
  for (auto& png : pngs)
    threads.emplace_back([&pool, &png] {
      if (auto rendered = pool.render(kLogo)) png = rendered->png;
    });
  // Destroying a jthread joins it, so all renders have finished before the strings are read.
  threads.clear();
  for (const auto& png : pngs) EXPECT_EQ(png, pngs.front());
  // A failed render leaves its string empty, and six empty strings would pass the comparison
  // above.
  EXPECT_FALSE(pngs.front().empty());
}

TEST(RenderWorker, AMissingWorkerIsAnErrorNotASearch) {
  RenderWorkerPool pool("/nonexistent/zuvo-render-worker", 1);
  const auto rendered = pool.render(kLogo);
  ASSERT_FALSE(rendered.has_value());
  EXPECT_EQ(rendered.error(), "Failed to parse SVG: the renderer cannot start: No such file or directory");
}

}  // namespace
}  // namespace zuvo::clipboard
