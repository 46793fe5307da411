// Fonts installed while the app runs are found by the next render, without a rebuild per call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <poppler-document.h>
#include <string>
#include <vector>

#include "clipboard/render/fonts.hpp"
#include "clipboard/render/render.hpp"

namespace zuvo::clipboard {
namespace {

namespace fs = std::filesystem;

// A private fontconfig setup with a single serif font is put in place, a text asking for a sans
// font is rendered, and the font names embedded in the PDF show what was found. The sans font is
// then copied in, and the next render must pick it up with exactly one more configuration build.
// This depends on the environment variable being set before the process first loads its fonts.
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

// The names of the fonts the PDF of a text in `family` embeds.
std::string pdf_fonts_for(std::string_view family) {
  const auto rendered = render_svg_to_png_and_pdf(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="50"><text y="40" font-family=")" +
      std::string(family) + R"(">Zuvo</text></svg>)");
  EXPECT_TRUE(rendered) << rendered.error();
  // An assertion that returns cannot be used in a function with a result, so a failed render is
  // recorded above and yields an empty string.
  if (!rendered) return {};
  std::vector<char> data(rendered->pdf.begin(), rendered->pdf.end());
  const std::unique_ptr<poppler::document> pdf(poppler::document::load_from_data(&data));
  std::string names;
  // Embedded subset fonts carry a prefix before their name, as in ABCDEF+DejaVuSans, so callers
  // search this string instead of comparing it.
  for (const auto& font : pdf->fonts()) names += font.name() + " ";
  return names;
}

TEST(RenderFonts, NewFontSeenByTheNextRenderOnly) {
  // A generation other than 0 means fonts were already loaded here, too late for the private
  // configuration to be the first one.
  if (font_config_generation() != 0) GTEST_SKIP() << "needs a process of its own, as ctest runs it";
  if (!fs::exists(kDejaVu / "DejaVuSans.ttf")) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const auto dir = fs::temp_directory_path() / ("zuvo-fonts-" + std::to_string(::getpid()));
  fs::create_directories(dir / "fonts");
  fs::copy_file(kDejaVu / "DejaVuSerif.ttf", dir / "fonts" / "DejaVuSerif.ttf");
  // Only the private directory is listed, which hides the system fonts, and the cache is kept
  // beside it.
  std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?><fontconfig><dir>" << (dir / "fonts").string()
                                     << "</dir><cachedir>" << (dir / "cache").string() << "</cachedir></fontconfig>";
  ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);  // before any thread starts

  EXPECT_EQ(pdf_fonts_for("DejaVu Sans").find("DejaVuSans"), std::string::npos);
  const auto built = font_config_generation();
  EXPECT_EQ(pdf_fonts_for("DejaVu Sans").find("DejaVuSans"), std::string::npos);
  // The second render above changed nothing on disk, so an equal generation proves that the
  // configuration was reused.
  EXPECT_EQ(font_config_generation(), built) << "rebuilt although nothing changed";

  fs::copy_file(kDejaVu / "DejaVuSans.ttf", dir / "fonts" / "DejaVuSans.ttf");
  EXPECT_NE(pdf_fonts_for("DejaVu Sans").find("DejaVuSans"), std::string::npos);
  EXPECT_EQ(font_config_generation(), built + 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zuvo::clipboard
