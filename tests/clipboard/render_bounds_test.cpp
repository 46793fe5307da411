// Hostile or broken documents fail the render cleanly and cheaply, and the next render works.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "clipboard/render/render.hpp"

namespace zuvo::clipboard {
namespace {

// Document strings are assembled by small helpers and passed to render_svg_to_png_and_pdf, whose
// result holds either a PNG and a PDF or an error string. One test runs a table of documents that
// must be refused, compares the full error text, then checks peak memory and renders a plain
// drawing in the same process. The other two look at accepted input: modest use of entities still
// renders, and links to a file on disk leave the picture blank. The memory figure is process-wide,
// so anything that ran earlier counts toward it.
constexpr std::string_view kOpen = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)";

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The declarations go into the internal DTD subset, ahead of the root element, so the body can
// refer to them.
std::string with_entities(std::string_view declarations, std::string_view body) {
  return "<!DOCTYPE svg [" + std::string(declarations) + "]>" + std::string(kOpen) + std::string(body) + "</svg>";
}

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB. It is a high-water mark that
// does not fall when memory is freed, so one reading after a loop covers all its iterations.
long peak_rss_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

TEST(RenderBounds, BombsFailCleanly) {
  const std::string cause = "Failed to parse SVG: SVG data parsing failed cause ";
  const std::string expansion = cause + "entities expand to more than 1048576 bytes";
  const std::string pixmap = "Failed to allocate pixmap for SVG render";
  // The input and message own their text because they are built from temporaries; the name can be
  // a view because it points at a literal.
  struct Case {
    std::string_view name;
    std::string input;
    std::string message;
  };
  // Sizes are picked to cross one bound at a time where possible. Entity a6 expands to 3 * 10^6 =
  // 3,000,000 bytes, past 1,048,576, while a5 stays at 300,000. Each tspan holds 150 * 5 = 750
  // bytes, under the 1024 for a node, but eight make 6000, over 4096. A 5000 by 5000 canvas needs
  // 100,000,000 bytes at four per pixel, whereas 40000 by 10 needs just 1.6 MB and is refused for
  // its width.
  const Case cases[] = {
      // 13 KB that expand quadratically into the text layout.
      {"quadratic entity in text",
       with_entities(R"(<!ENTITY a ")" + repeat("A", 6000) + R"(">)",
                     "<text>" + repeat("&a;", 2300) + "</text>"),
       cause + "a text node is longer than 1024 bytes"},
      // 100 KB of the same into a path: gigabytes of path data.
      {"quadratic entity in an attribute",
       with_entities(R"(<!ENTITY a ")" + repeat("L1 1", 10000) + R"(">)",
                     R"(<path d="M0 0)" + repeat("&a;", 20000) + R"("/>)"),
       expansion},
      {"exponential entities",
       with_entities(R"(<!ENTITY a0 "lol"><!ENTITY a1 "&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;">)"
                     R"(<!ENTITY a2 "&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;">)"
                     R"(<!ENTITY a3 "&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;">)"
                     R"(<!ENTITY a4 "&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;">)"
                     R"(<!ENTITY a5 "&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;">)"
                     R"(<!ENTITY a6 "&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;">)",
                     R"(<desc>&a6;</desc>)"),
       expansion},
      {"entity loop", with_entities(R"(<!ENTITY a "&b;"><!ENTITY b "x&a;">)", "<desc>&a;</desc>"),
       cause + "entity 'a' refers to itself or nests too deeply"},
      {"external entity", with_entities(R"(<!ENTITY a SYSTEM "file:///etc/passwd">)", "<desc>&a;</desc>"),
       cause + "external entities are not allowed"},
      {"parameter entity", with_entities(R"(<!ENTITY % p "<!ENTITY a 'x'>"> %p;)", ""),
       cause + "parameter entities are not allowed"},
      {"attribute defaults with entities",
       with_entities(R"(<!ENTITY a "x"><!ATTLIST rect class CDATA "&a;">)", ""),
       cause + "entity references in declarations are not allowed"},
      {"long text node", std::string(kOpen) + "<text>" + repeat("word ", 300) + "</text></svg>",
       cause + "a text node is longer than 1024 bytes"},
      {"long text", std::string(kOpen) + "<text>" + repeat("<tspan>" + repeat("word ", 150) + "</tspan>", 8) + "</text></svg>",
       cause + "text is longer than 4096 bytes"},
      {"a million elements", std::string(kOpen) + repeat("<g/>", 1'000'000) + "</svg>",
       "Failed to parse SVG: the maximum number of SVG elements has been reached"},
      {"oversized input", std::string(kOpen) + "<desc>" + std::string(17u << 20, 'x') + "</desc></svg>",
       cause + "the document is larger than 16777216 bytes"},
      {"deep nesting", std::string(kOpen) + repeat("<g>", 5000) + repeat("</g>", 5000) + "</svg>",
       cause + "Excessive depth in document: 256 use XML_PARSE_HUGE option"},
      {"40 GB canvas", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="100000"/>)", pixmap},
      {"canvas over the byte bound", R"(<svg xmlns="http://www.w3.org/2000/svg" width="5000" height="5000"/>)",
       pixmap},
      {"canvas wider than cairo's", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40000" height="10"/>)", pixmap},
  };
  // The assertion ends the test at the first document that renders, which also keeps error() from
  // being read on a success.
  for (const auto& c : cases) {
    const auto rendered = render_svg_to_png_and_pdf(c.input);
    ASSERT_FALSE(rendered) << c.name;
    EXPECT_EQ(rendered.error(), c.message) << c.name;
  }
  // The bounds turned every case away before it grew: the oversized input itself is the largest.
  EXPECT_LT(peak_rss_mib(), 200);
  // Rendering here, after all the refusals, shows that a failed render leaves no state behind that
  // spoils a later one.
  const auto after = render_svg_to_png_and_pdf(std::string(kOpen) + R"(<circle cx="50" cy="50" r="40"/></svg>)");
  EXPECT_TRUE(after) << after.error();
}

TEST(RenderBounds, DocumentsWithinTheBoundsStillRender) {
  // The style entity is 10 bytes long and used 500 times, so it expands to about 5000 bytes, far
  // below the expansion bound. The &amp; is predefined in XML and needs no declaration.
  const auto ordinary_entities = with_entities(
      R"(<!ENTITY ns_svg "http://www.w3.org/2000/svg"><!ENTITY st0 "fill:#F00;">)",
      repeat(R"(<rect style="&st0;" width="10" height="10"/>)", 500) + "<text y=\"50\">Zuvo &amp; co</text>");
  const auto rendered = render_svg_to_png_and_pdf(ordinary_entities);
  EXPECT_TRUE(rendered) << rendered.error();
}

TEST(RenderBounds, NoFileIsRead) {
  // A red picture on disk, referenced every way a document can: none of it may appear.
  const auto dir = std::filesystem::temp_directory_path() / ("zuvo-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto red = dir / "red.svg";
  // The temporary stream is closed at the end of this statement, so the picture is fully on disk
  // before the render starts.
  std::ofstream(red) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect id="r" width="10" height="10" fill="#f00"/></svg>)";
  const auto path = red.string();
  const auto body = R"(<image href=")" + path + R"(" width="100" height="100"/><image href="file://)" + path +
                    R"(" width="100" height="100"/><use href="file://)" + path + R"(#r"/>)";
  const auto rendered = render_svg_to_png_and_pdf(std::string(kOpen) + body + "</svg>");
  // The directory goes away after the render, since a missing file would make the test pass for
  // the wrong reason, and before the assertion, which would otherwise return and leave it behind.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(rendered) << rendered.error();
  const auto blank = render_svg_to_png_and_pdf(std::string(kOpen) + "</svg>");
  ASSERT_TRUE(blank) << blank.error();
  // Both documents have the same canvas, so equal bytes mean that none of the three references
  // painted anything.
  EXPECT_EQ(rendered->png, blank->png);
}

}  // namespace
}  // namespace zuvo::clipboard
