// Per-logo cost of the clipboard's render step over a directory of SVG files, side by side with
// the command-line renderer doing the same job: zuvo-render-bench DIR ZUVOCTL [RSVG_CONVERT]
//  1. in process: render_svg_to_png_and_pdf on every logo in one loop (then the loop's peak RSS);
//     then the same loop as the app runs it, each logo handed to a render worker process;
//  2. `zuvoctl render-svg` as a whole process per logo;
//  3. the pair `rsvg-convert` to a PNG of 512 pixels on the longer side plus `rsvg-convert -f pdf`.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "clipboard/render/render.hpp"
#include "clipboard/render_worker/worker_pool.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program to its end with stdout and stderr closed; false unless it exits with 0.
bool run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The PNG size option that gives the render step's canvas: 512 on the longer side, never reduced.
std::vector<std::string> png_size_option(const std::string& svg) {
  static const std::regex size(R"re(<svg[^>]*?\swidth="([0-9.]+)"[^>]*?\sheight="([0-9.]+)")re");
  std::smatch match;
  if (!std::regex_search(svg, match, size)) return {};
  const double w = std::stod(match[1]), h = std::stod(match[2]);
  if (std::max(w, h) >= 512) return {};
  return {w >= h ? "-w" : "-h", "512"};
}

struct Summary {
  double median, p90;
};

Summary summarise(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  if (times.empty()) return {0, 0};
  return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 9 / 10)]};
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: zuvo-render-bench DIR ZUVOCTL [RSVG_CONVERT]\n";
    return 2;
  }
  const fs::path dir = argv[1];
  const std::string zuvoctl = argv[2];
  const std::string rsvg = argc > 3 ? argv[3] : "rsvg-convert";
  std::vector<fs::path> logos;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".svg") logos.push_back(entry.path());
  std::sort(logos.begin(), logos.end());
  if (logos.empty()) {
    std::cerr << "no .svg files in " << dir << "\n";
    return 1;
  }

  // The first render builds the font configuration, as the app's first copy does: not counted.
  (void)zuvo::clipboard::render_svg_to_png_and_pdf(read_file(logos.front()));
  std::vector<double> in_process;
  std::size_t failures = 0;
  for (const auto& logo : logos) {
    const auto svg = read_file(logo);
    const auto start = Clock::now();
    const auto rendered = zuvo::clipboard::render_svg_to_png_and_pdf(svg);
    in_process.push_back(ms_since(start));
    if (!rendered) {
      ++failures;
      std::cerr << logo.filename().string() << ": " << rendered.error() << "\n";
    }
  }
  const long loop_peak = peak_rss_kib();

  // The worker's start and font loading, as the app's first copy pays them: not counted.
  (void)zuvo::clipboard::render_svg_isolated(read_file(logos.front()));
  std::vector<double> in_worker;
  for (const auto& logo : logos) {
    const auto svg = read_file(logo);
    const auto start = Clock::now();
    const auto rendered = zuvo::clipboard::render_svg_isolated(svg);
    in_worker.push_back(ms_since(start));
    if (!rendered) std::cerr << logo.filename().string() << " (worker): " << rendered.error() << "\n";
  }

  const fs::path out = fs::temp_directory_path() / ("zuvo-render-bench-" + std::to_string(::getpid()));
  fs::create_directories(out);
  std::vector<double> zuvoctl_process, rsvg_pair;
  for (const auto& logo : logos) {
    const auto png = (out / "out.png").string(), pdf = (out / "out.pdf").string();
    auto start = Clock::now();
    run({zuvoctl, "render-svg", logo.string(), png, pdf});
    zuvoctl_process.push_back(ms_since(start));
    std::vector<std::string> png_command{rsvg};
    for (auto& option : png_size_option(read_file(logo))) png_command.push_back(option);
    png_command.insert(png_command.end(), {"-f", "png", "-o", png, logo.string()});
    start = Clock::now();
    run(png_command);
    run({rsvg, "-f", "pdf", "-o", pdf, logo.string()});
    rsvg_pair.push_back(ms_since(start));
  }
  fs::remove_all(out);

  const auto worker = summarise(in_worker);
  const auto own = summarise(in_process), tool = summarise(zuvoctl_process), pair = summarise(rsvg_pair);
  std::printf("logos: %zu (render failures: %zu)\n", logos.size(), failures);
  std::printf("%-34s %10s %10s\n", "per logo, ms", "median", "p90");
  std::printf("%-34s %10.2f %10.2f\n", "render_svg_to_png_and_pdf", own.median, own.p90);
  std::printf("%-34s %10.2f %10.2f\n", "the same in the render worker", worker.median, worker.p90);
  std::printf("%-34s %10.2f %10.2f\n", "zuvoctl render-svg (process)", tool.median, tool.p90);
  std::printf("%-34s %10.2f %10.2f\n", "rsvg-convert png + pdf (processes)", pair.median, pair.p90);
  std::printf("ratio pair / in-process (median):  %.1fx (goal >= 5x)\n", pair.median / own.median);
  std::printf("ratio pair / render worker (median): %.1fx (goal >= 5x)\n", pair.median / worker.median);
  std::printf("ratio pair / zuvoctl (median):     %.2fx (goal >= 1x)\n", pair.median / tool.median);
  std::printf("peak RSS of the in-process loop:   %.1f MiB (goal <= 64 MiB)\n", loop_peak / 1024.0);
  return 0;
}
