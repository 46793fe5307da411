// zuvoctl render-svg IN.svg OUT.png OUT.pdf: the clipboard's render step on a file, with the same
// limits as the copy commands (in the same worker process); on failure their message on stderr and exit status 1.
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "clipboard/render_worker/worker_pool.hpp"
#include "command.hpp"

namespace zuvoctl {
namespace {

std::optional<std::string> read_file(std::string_view path) {
  std::ifstream in{std::string(path), std::ios::binary};
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool write_file(std::string_view path, const std::string& bytes) {
  std::ofstream out{std::string(path), std::ios::binary | std::ios::trunc};
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int run_render_svg(std::span<const std::string_view> args) {
  if (args.size() != 3) return kUsageError;
  const auto svg = read_file(args[0]);
  if (!svg) {
    std::cerr << "zuvoctl: cannot read " << args[0] << "\n";
    return 1;
  }
  const auto rendered = zuvo::clipboard::render_svg_isolated(*svg);
  if (!rendered) {
    std::cerr << rendered.error() << "\n";
    return 1;
  }
  for (const auto& [path, bytes] : {std::pair{args[1], &rendered->png}, std::pair{args[2], &rendered->pdf}}) {
    if (!write_file(path, *bytes)) {
      std::cerr << "zuvoctl: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace zuvoctl
