/*
 * Turns a cairo image surface into PNG bytes held in a string, one row at a time, through libpng's
 * callbacks. encode_png allocates what needs a destructor, then write_image runs the libpng calls
 * under a setjmp and passes each row through straighten_row. The callbacks reach the same PngSink,
 * which collects the output and the error text that encode_png reports after a failure.
 */
#include "clipboard/render/png_encoder.hpp"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace zuvo::clipboard {
namespace {

// Shared by the error and write callbacks, so it must outlive the PngWriter; bytes is borrowed.
struct PngSink {
  std::string* bytes;
  bool out_of_memory = false;
  char error[200] = {};
};

struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
  PngWriter() = default;
  // The early returns in encode_png rely on this: libpng accepts a null png, and info may still be
  // null.
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  // The array starts zeroed and its last byte is never written, so a message of 200 bytes or more
  // is cut and still terminated.
  std::strncpy(sink->error, message, sizeof sink->error - 1);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  try {
    sink->bytes->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    sink->out_of_memory = true;
  }
  // Raised after the handler has ended, because a longjmp must not jump out of a catch block.
  if (sink->out_of_memory) png_error(png, "out of memory");
}

void on_flush(png_structp) {}

// Premultiplied native-endian ARGB to straight RGBA bytes.
void straighten_row(const std::uint32_t* pixels, int width, png_bytep out) {
  for (int x = 0; x < width; ++x, out += 4) {
    const std::uint32_t pixel = pixels[x];
    const std::uint32_t a = pixel >> 24;
    std::uint32_t r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
    // Alpha 0 would divide by zero and 255 changes nothing; otherwise a / 2 rounds to nearest:
    // alpha 128 with red 64 gives (16320 + 64) / 128 = 128.
    if (a != 0 && a != 255) {
      r = (r * 255 + a / 2) / a;
      g = (g * 255 + a / 2) / a;
      b = (b * 255 + a / 2) / a;
    }
    out[0] = static_cast<png_byte>(r);
    out[1] = static_cast<png_byte>(g);
    out[2] = static_cast<png_byte>(b);
    out[3] = static_cast<png_byte>(a);
  }
}

// libpng leaves this frame by longjmp on errors, so nothing here has a destructor.
bool write_image(png_structp png, png_infop info, cairo_surface_t* canvas, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int width = cairo_image_surface_get_width(canvas);
  const int height = cairo_image_surface_get_height(canvas);
  const int stride = cairo_image_surface_get_stride(canvas);
  const unsigned char* data = cairo_image_surface_get_data(canvas);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Logos are flat colour: the fastest zlib level with filtering costs little in size.
  png_set_compression_level(png, Z_BEST_SPEED);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Rows are stride bytes apart, which may exceed width * 4; the ptrdiff_t keeps the offset from
    // overflowing int.
    straighten_row(reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * stride), width, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

Result<std::string> encode_png(cairo_surface_t* canvas) {
  std::string bytes;
  PngSink sink{&bytes};
  std::vector<png_byte> row;
  try {
    row.resize(std::size_t(cairo_image_surface_get_width(canvas)) * 4);
  } catch (const std::bad_alloc&) {
    return fail("Failed to encode PNG: out of memory");
  }
  PngWriter writer;
  writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
  if (!writer.png) return fail("Failed to encode PNG: could not create the PNG writer");
  writer.info = png_create_info_struct(writer.png);
  if (!writer.info) return fail("Failed to encode PNG: could not create the PNG header");
  png_set_write_fn(writer.png, &sink, on_write, on_flush);
  if (!write_image(writer.png, writer.info, canvas, row.data()))
    return fail("Failed to encode PNG: " + std::string(sink.error));
  return bytes;
}

}  // namespace zuvo::clipboard
