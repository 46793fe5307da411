/*
 * Answers a page's questions about paths. Most commands decode their arguments and hand them to
 * the text functions of posix_path; `resolve` also needs the process's current folder, and
 * `resolve_directory` looks up a base folder and keeps the result within it. A decoding error ends
 * a command before any path work is done.
 */
#include <filesystem>

#include "runtime/plugin_table.hpp"
#include "runtime/plugins/core/base_dirs.hpp"
#include "runtime/plugins/core/core.hpp"
#include "runtime/plugins/core/posix_path.hpp"
#include "runtime/app.hpp"

namespace zuvo::runtime::core {
namespace {

Result<std::vector<std::string>> strings(const Json& v) { return decode::sequence(v, decode::string); }

// Takes the number or the name. A number or name that is not known is a value error, any other
// JSON type a type error.
Result<BaseDirectory> directory(const Json& v) {
  constexpr std::string_view expected = "a directory number from 1 to 19 or its name";
  if (v.is_number_integer() || v.is_number_unsigned()) {
    // An unsigned number too large for int64 becomes -1, which lies outside 1 to 19, instead of
    // wrapping to some other number.
    auto n = v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX ? -1 : v.get<std::int64_t>();
    if (auto dir = base_directory_numbered(n)) return *dir;
    return fail(decode::invalid_value(v, expected));
  }
  if (v.is_string()) {
    if (auto dir = base_directory_named(v.get<std::string>())) return *dir;
    return fail(decode::invalid_value(v, expected));
  }
  return fail(decode::invalid_type(v, expected));
}

Result<Json> basename(App&, const PluginCall& call) {
  auto path = call.get("path", decode::string);
  if (!path) return fail(path.error());
  auto ext = call.get_optional("ext", decode::string);
  if (!ext) return fail(ext.error());
  return Json(posix_path::basename(*path, *ext ? std::optional<std::string_view>(**ext) : std::nullopt));
}

// Serves the commands that turn one path into one text; the function is a template argument, so
// each use is a plain function that fits the command table.
template <std::string (*F)(std::string_view)>
Result<Json> on_path(App&, const PluginCall& call) {
  auto path = call.get("path", decode::string);
  if (!path) return fail(path.error());
  return Json(F(*path));
}

Result<Json> is_absolute(App&, const PluginCall& call) {
  auto path = call.get("path", decode::string);
  if (!path) return fail(path.error());
  return Json(posix_path::is_absolute(*path));
}

Result<Json> join(App&, const PluginCall& call) {
  auto paths = call.get("paths", strings);
  if (!paths) return fail(paths.error());
  return Json(posix_path::join(*paths));
}

Result<Json> resolve(App&, const PluginCall& call) {
  auto paths = call.get("paths", strings);
  if (!paths) return fail(paths.error());
  std::error_code ec;
  // The error_code form reports a failure, such as a deleted current folder, without throwing.
  auto cwd = std::filesystem::current_path(ec);
  if (ec) return fail("cannot read the current folder: " + ec.message());
  return Json(posix_path::resolve(*paths, cwd.string()));
}

Result<Json> resolve_directory(App& app, const PluginCall& call) {
  auto dir = call.get("directory", directory);
  if (!dir) return fail(dir.error());
  auto sub = call.get_optional("path", decode::string);
  if (!sub) return fail(sub.error());
  auto base = resolve_base_directory(*dir, DirectoryEnv::current(app.config().identifier));
  if (!base) return fail(base.error());
  // A missing and an empty path both mean the folder itself.
  if (!*sub || (*sub)->empty()) return Json(*base);
  // The path names something inside the folder, never beside or above it.
  std::string inner = posix_path::normalize(**sub);
  // Tested after normalizing, when any ".." left stands at the front: "a/../b" has become "b" and
  // passes, "a/../../b" has become "../b" and is refused. A name such as "..a" is no parent step
  // and passes.
  if (posix_path::is_absolute(inner) || inner == ".." || inner.starts_with("../"))
    return fail("path " + **sub + " is not inside the " + std::string(base_directory_name(*dir)) + " folder");
  return Json(posix_path::join(std::vector<std::string>{*base, inner}));
}

constexpr PluginCommand kCommands[] = {
    {"basename", basename},
    {"dirname", on_path<posix_path::dirname>},
    {"extname", on_path<posix_path::extname>},
    {"is_absolute", is_absolute},
    {"join", join},
    {"normalize", on_path<posix_path::normalize>},
    {"resolve", resolve},
    {"resolve_directory", resolve_directory},
};

}  // namespace

std::unique_ptr<Plugin> make_path_plugin() { return std::make_unique<TablePlugin>("path", kCommands); }

}  // namespace zuvo::runtime::core
