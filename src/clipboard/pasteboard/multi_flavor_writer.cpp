#include <string>

#include "process/child_process.hpp"
#include "clipboard/pasteboard/pasteboard.hpp"
#include "clipboard/pasteboard/temp_file.hpp"
#include "clipboard/pasteboard/utf8_lossy.hpp"
#include "base/text.hpp"

namespace zuvo::clipboard {

namespace {

// A file the script cannot read is skipped rather than reported, so the tool's exit status tells
// only whether the script ran, not how many flavours it set.
constexpr std::string_view kScript =
    "\n"
    "        ObjC.import(\"AppKit\");\n"
    "        const pb = $.NSPasteboard.generalPasteboard;\n"
    "        pb.clearContents;\n"
    "        const items = [\n"
    "            [\"public.svg-image\", \"{}\"],\n"
    "            [\"com.adobe.pdf\", \"{}\"],\n"
    "            [\"public.png\", \"{}\"]\n"
    "        ];\n"
    "        for (const [uti, path] of items) {\n"
    "            const data = $.NSData.dataWithContentsOfFile(path);\n"
    "            if (data) {\n"
    "                pb.setDataForType(data, uti);\n"
    "            }\n"
    "        }\n"
    "        ";

std::string_view as_chars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

Status write_multi_flavor_via_jxa(std::string_view svg, std::span<const std::uint8_t> png,
                                  std::span<const std::uint8_t> pdf) {
  const auto dir = clipboard_temp_dir();
  const std::string stem = new_call_stem();

  // Names of this call are never used again, so files written before a failed write would stay
  // forever; they are removed at once instead.
  auto svg_file = TempFile::write_new(dir / (stem + ".svg"), svg);
  if (!svg_file) return fail(fill("Failed to write temp SVG: {}", {svg_file.error()}));
  auto png_file = TempFile::write_new(dir / (stem + ".png"), as_chars(png));
  if (!png_file) {
    svg_file->remove();
    return fail(fill("Failed to write temp PNG: {}", {png_file.error()}));
  }
  auto pdf_file = TempFile::write_new(dir / (stem + ".pdf"), as_chars(pdf));
  if (!pdf_file) {
    svg_file->remove();
    png_file->remove();
    return fail(fill("Failed to write temp PDF: {}", {pdf_file.error()}));
  }

  const std::string script =
      fill(kScript, {svg_file->path().string(), pdf_file->path().string(), png_file->path().string()});
  const std::string arguments[] = {"-l", "JavaScript", "-e", script};
  auto ran = process::run_capturing_output("osascript", arguments);
  svg_file->remove();
  png_file->remove();
  pdf_file->remove();

  if (!ran) return fail(fill("Failed to run clipboard script: {}", {ran.error()}));
  if (!ran->status.success()) return fail(fill("Failed to copy SVG to clipboard: {}", {utf8_lossy(ran->err)}));
  return {};
}

}  // namespace zuvo::clipboard
