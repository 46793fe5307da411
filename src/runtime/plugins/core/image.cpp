#include <fstream>

#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/args.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/plugins/core/image_decode.hpp"
#include "runtime/plugins/core/page_objects.hpp"
#include "runtime/resources.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime::core {
namespace {

// Larger files cannot hold an image within the limits that is worth reading.
constexpr std::uintmax_t kMaxFileBytes = 256ull * 1024 * 1024;

Result<std::vector<std::uint8_t>> bytes(const Json& v) {
  if (!v.is_array()) return fail(decode::invalid_type(v, "a sequence of bytes"));
  return decode::sequence(v, u8);
}

Result<Json> hold(App& app, const PluginCall& call, RgbaImage image) {
  auto id = app.runtime().resources().add(call.webview_label(), std::make_shared<ImageResource>(std::move(image)));
  if (!id) return fail(id.error());
  return Json(*id);
}

Result<std::shared_ptr<ImageResource>> held(App& app, const PluginCall& call) { return held_image(app, call, "rid"); }

Result<Json> new_image(App& app, const PluginCall& call) {
  auto width = call.get("width", u32);
  if (!width) return fail(width.error());
  auto height = call.get("height", u32);
  if (!height) return fail(height.error());
  // Checked before the pixels are decoded, so a huge claimed size costs nothing.
  if (auto st = check_image_size(*width, *height); !st) return fail(st.error());
  const std::uint64_t expected = std::uint64_t{*width} * *height * 4;
  // The length is checked before the bytes are decoded one by one.
  auto exact = [&](const Json& v) -> Result<std::vector<std::uint8_t>> {
    if (v.is_array() && v.size() != expected)
      return fail("the rgba data has " + std::to_string(v.size()) + " bytes: a " + std::to_string(*width) + "×" +
                  std::to_string(*height) + " image needs " + std::to_string(expected));
    return bytes(v);
  };
  auto rgba = call.get("rgba", exact);
  if (!rgba) return fail(rgba.error());
  return hold(app, call, RgbaImage{*width, *height, std::move(*rgba)});
}

Result<Json> from_bytes(App& app, const PluginCall& call) {
  auto data = call.get("bytes", bytes);
  if (!data) return fail(data.error());
  auto image = decode_image(*data);
  if (!image) return fail(image.error());
  return hold(app, call, std::move(*image));
}

Result<std::vector<std::uint8_t>> read_file(const std::string& path) {
  auto failed = [&](const std::string& why) { return fail("cannot read image file " + path + ": " + why); };
  if (path.empty() || path.find('\0') != std::string::npos) return failed("not a path");
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return failed(ec.message());
  if (size > kMaxFileBytes) return failed("larger than " + std::to_string(kMaxFileBytes) + " bytes");
  std::ifstream in(path, std::ios::binary);
  if (!in) return failed("cannot open it");
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<std::size_t>(in.gcount()));
  return data;
}

Result<Json> from_path(App& app, const PluginCall& call) {
  auto path = call.get("path", decode::string);
  if (!path) return fail(path.error());
  auto data = read_file(*path);
  if (!data) return fail(data.error());
  auto image = decode_image(*data);
  if (!image) return fail(image.error());
  return hold(app, call, std::move(*image));
}

Result<Json> rgba(App& app, const PluginCall& call) {
  auto image = held(app, call);
  if (!image) return fail(image.error());
  return Json((*image)->image.pixels);
}

Result<Json> size(App& app, const PluginCall& call) {
  auto image = held(app, call);
  if (!image) return fail(image.error());
  return Json{{"width", (*image)->image.width}, {"height", (*image)->image.height}};
}

constexpr PluginCommand kCommands[] = {
    {"new", new_image},
    {"from_bytes", from_bytes},
    {"from_path", from_path},
    {"rgba", rgba},
    {"size", size},
};

}  // namespace

std::unique_ptr<Plugin> make_image_plugin() { return std::make_unique<TablePlugin>("image", kCommands); }

}  // namespace zuvo::runtime::core
