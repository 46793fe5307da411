#include <new>

#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/args.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/plugins/core/image_decode.hpp"
#include "runtime/plugins/core/page_objects.hpp"
#include "runtime/resources.hpp"
#include "runtime/app.hpp"
#include "base/text.hpp"

namespace zuvo::runtime::core {
namespace {

// rgba answers a JSON array, built and written on the UI thread: a JSON value of 16 bytes and up
// to four characters of text for every byte. Measured (optimised build, this project's machine):
// 4 MiB of RGBA take 0.5 s to build and write, 1 MiB 0.13 s. 512 × 512 pixels (1 MiB) is the
// largest icon size desktops use, and icons are what a page reads pixels of.
constexpr std::uint64_t kMaxRgbaAnswerPixels = 512 * 512;
constexpr std::string_view kRgbaTooLarge = "the image is {}×{} pixels: {} answers at most {} pixels";
constexpr std::string_view kPageWentAway = "the page went away before the image was decoded";

Result<std::vector<std::uint8_t>> bytes(const Json& v) {
  if (!v.is_array()) return fail(decode::invalid_type(v, "a sequence of bytes"));
  return decode::sequence(v, u8);
}

Result<Json> hold(App& app, const PluginCall& call, RgbaImage image) {
  auto id = app.host().resources().add(call.webview_label(), std::make_shared<ImageResource>(std::move(image)));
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

Result<Json> rgba(App& app, const PluginCall& call) {
  auto image = held(app, call);
  if (!image) return fail(image.error());
  const RgbaImage& picture = (*image)->image;
  if (std::uint64_t{picture.width} * picture.height > kMaxRgbaAnswerPixels)
    return fail(fill(kRgbaTooLarge, {std::to_string(picture.width), std::to_string(picture.height), call.command(),
                                     std::to_string(kMaxRgbaAnswerPixels)}));
  return Json(picture.pixels);
}

Result<Json> size(App& app, const PluginCall& call) {
  auto image = held(app, call);
  if (!image) return fail(image.error());
  return Json{{"width", (*image)->image.width}, {"height", (*image)->image.height}};
}

constexpr PluginCommand kCommands[] = {
    {"new", new_image},
    {"rgba", rgba},
    {"size", size},
};

// from_bytes and from_path: the arguments are read on the UI thread, the file is read and the
// image decoded on a pool thread, and the rid is made back on the UI thread, for the document
// that asked if it is still there.
Result<ImageSource> decode_source(std::string_view command, const PluginCall& call) {
  if (command == "from_bytes") {
    auto data = call.get("bytes", bytes);
    if (!data) return fail(data.error());
    return ImageSource(std::move(*data));
  }
  auto path = call.get("path", decode::string);
  if (!path) return fail(path.error());
  return ImageSource(ImagePath{std::move(*path)});
}

void decode_later(App& app, std::string_view command, const Invoke& call) {
  auto source = decode_source(command, PluginCall{call.request});
  if (!source) {
    call.responder.reject(source.error());
    return;
  }
  const PluginHost host = app.host();
  const std::string owner = call.request.webview_label;
  auto budget = host.resources().budget(owner);
  auto job = std::make_shared<ImageSource>(std::move(*source));
  host.spawn([host, owner, budget, job, responder = call.responder] {
    auto decoded = std::make_shared<Result<DecodedImage>>(decode_for_page(std::move(*job), budget));
    host.post([host, owner, budget, decoded, responder] {
      if (!*decoded) {
        responder.reject(decoded->error());
        return;
      }
      auto& table = host.resources();
      if (!table.is_current(owner, *budget)) {
        responder.reject(std::string(kPageWentAway));
        return;
      }
      // The rid's own charge takes the place of the decode's.
      (*decoded)->charge = Charge();
      auto id = table.add(owner, std::make_shared<ImageResource>(std::move((*decoded)->image)));
      responder.answer(id ? Result<Json>(Json(*id)) : Result<Json>(fail(id.error())));
    });
  });
}

class ImagePlugin final : public TablePlugin {
 public:
  ImagePlugin() : TablePlugin("image", kCommands) {}
  bool invoke(App& app, std::string_view command, Invoke& call) override {
    if (command != "from_bytes" && command != "from_path") return TablePlugin::invoke(app, command, call);
    // As for the table's commands: a huge argument that cannot be held is still answered.
    try {
      decode_later(app, command, call);
    } catch (const std::bad_alloc&) {
      call.responder.reject("out of memory while running " + call.request.command);
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_image_plugin() { return std::make_unique<ImagePlugin>(); }

}  // namespace zuvo::runtime::core
