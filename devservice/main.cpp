// zuvo-devservice: the development build's service origin on 127.0.0.1.
#include <httplib.h>

#include <cstdio>
#include <csignal>
#include <thread>

#include "options.hpp"
#include "outage.hpp"
#include "report_store.hpp"
#include "routes.hpp"

using namespace zuvo::devservice;

namespace {
// A signal handler receives nothing but the signal number, so it reaches the servers in `main`
// through these pointers.
httplib::Server* g_own = nullptr;
httplib::Server* g_foreign = nullptr;
void stop(int) {
  if (g_own) g_own->stop();
  if (g_foreign) g_foreign->stop();
}
}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = parse_options(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "zuvo-devservice: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Both servers write to this one store, so report numbers run across the two origins. The route
  // handlers keep a reference to it.
  ReportStore reports;
  httplib::Server own;
  httplib::Server foreign;
  add_routes(own, *options, reports, "own");
  add_routes(foreign, *options, reports, "foreign");
  add_outage_switch(own);
  // Set before the handlers are installed, so a signal finds both servers.
  g_own = &own;
  g_foreign = &foreign;
  std::signal(SIGTERM, stop);
  std::signal(SIGINT, stop);

  if (!own.bind_to_port("127.0.0.1", options->port)) {
    std::fprintf(stderr, "zuvo-devservice: cannot listen on 127.0.0.1:%d\n", options->port);
    return 1;
  }
  std::thread foreign_thread;
  if (options->foreign_port) {
    // Binding here rather than in the thread lets a port already in use end the program with
    // status 1.
    if (!foreign.bind_to_port("127.0.0.1", *options->foreign_port)) {
      std::fprintf(stderr, "zuvo-devservice: cannot listen on 127.0.0.1:%d\n", *options->foreign_port);
      return 1;
    }
    foreign_thread = std::thread([&] { foreign.listen_after_bind(); });
  }
  std::printf("zuvo-devservice: http://127.0.0.1:%d%s\n", options->port,
              options->foreign_port ? (" (foreign origin http://127.0.0.1:" + std::to_string(*options->foreign_port) + ")").c_str() : "");
  // Piped output is buffered and the next call blocks, so without the flush a waiting harness
  // would not see this line.
  std::fflush(stdout);
  own.listen_after_bind();
  // Ends the second listener, or the join below would wait on it forever.
  foreign.stop();
  if (foreign_thread.joinable()) foreign_thread.join();
  return 0;
}
