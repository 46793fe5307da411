#include "routes.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace zuvo::devservice {
namespace {

// The paths the windows and the menus open; each shows the playground.
constexpr const char* kAppPaths[] = {"/login", "/tray", "/settings", "/settings/profile", "/settings/companies",
                                     "/settings/brands", "/companion", "/hub", "/analyse"};

// What /e2e-download serves; the harness fetches it too and compares.
constexpr const char* kDownloadBody =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><circle cx=\"8\" cy=\"8\" r=\"6\"/></svg>\n";

// An empty zip archive: its end-of-directory record alone. The harness fetches it too and compares.
constexpr char kZipBody[] = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void serve_file(httplib::Response& res, const std::string& path, const char* type) {
  auto body = read_file(path);
  if (!body) {
    res.status = 404;
    res.set_content("not found\n", "text/plain");
    return;
  }
  res.set_header("Cache-Control", "no-store");
  res.set_content(*body, type);
}

const char* content_type(const std::string& name) {
  if (name.ends_with(".js")) return "text/javascript";
  if (name.ends_with(".css")) return "text/css";
  if (name.ends_with(".svg")) return "image/svg+xml";
  return "application/octet-stream";
}

}  // namespace

void add_routes(httplib::Server& server, const Options& options, ReportStore& reports, const std::string& server_name) {
  const std::string pages = options.pages;
  for (const char* path : kAppPaths) {
    server.Get(path, [pages, options, path = std::string(path)](const httplib::Request& req, httplib::Response& res) {
      if (auto it = options.redirects.find(path); it != options.redirects.end()) {
        res.set_redirect(it->second);
        return;
      }
      (void)req;
      serve_file(res, pages + "/playground.html", "text/html; charset=utf-8");
    });
  }
  server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/login"); });
  // Test and benchmark pages, by plain name only: nothing outside the pages folder is reachable.
  server.Get(R"(/(e2e|bench)/([a-z0-9_-]+))", [pages](const httplib::Request& req, httplib::Response& res) {
    serve_file(res, pages + "/" + req.matches[1].str() + "/" + req.matches[2].str() + ".html", "text/html; charset=utf-8");
  });
  server.Get(R"(/assets/([a-z0-9_-]+\.(js|css|svg)))", [pages](const httplib::Request& req, httplib::Response& res) {
    serve_file(res, pages + "/assets/" + req.matches[1].str(), content_type(req.matches[1].str()));
  });
  // Says which cookie the request carried, then sets a persistent one (a day long), as the service
  // does with a session: what the app keeps across a restart shows in the next answer.
  server.Get("/e2e-cookie", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Set-Cookie", "zuvo_e2e_session=kept; Max-Age=86400; Path=/; HttpOnly; SameSite=Lax");
    res.set_header("Cache-Control", "no-store");
    res.set_content(nlohmann::json{{"cookie", req.get_header_value("Cookie")}}.dump(), "application/json");
  });
  // A resource that never finishes arriving, as from a stalled service: a page that includes it
  // never finishes loading. A byte every half second on a connection that stays open, for at most
  // a minute, or until the reader goes.
  server.Get("/e2e-stall", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
      for (int i = 0; i < 120; ++i) {
        if (!sink.write(" ", 1)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      sink.done();
      return true;
    });
  });
  // A file the response asks to be saved rather than shown, as the service's exports are: the
  // desktop end-to-end tests download it.
  server.Get("/e2e-download", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Disposition", "attachment; filename=\"logo.svg\"");
    res.set_header("Cache-Control", "no-store");
    res.set_content(kDownloadBody, "image/svg+xml");
  });
  // The same kind of file cut off part way, as when the connection drops: promises 4 KiB, sends a
  // little, then closes.
  server.Get("/e2e-download-cut", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Disposition", "attachment; filename=\"cut.svg\"");
    res.set_header("Cache-Control", "no-store");
    res.set_content_provider(4096, "image/svg+xml", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
      if (offset > 0) return false;
      return sink.write(kDownloadBody, 32);
    });
  });
  // An export the view cannot show (a zip archive) and that is not marked as an attachment: the
  // app offers it for download when the window's page follows a link to it.
  server.Get("/exports/brand-kit.zip", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(std::string(kZipBody, sizeof kZipBody), "application/zip");
  });
  // The page API's TypeScript declarations, for the web team's editors and type checks.
  server.Get("/types/zuvo-desktop.d.ts", [pages](const httplib::Request&, httplib::Response& res) {
    serve_file(res, pages + "/types/zuvo-desktop.d.ts", "application/typescript; charset=utf-8");
  });
  server.Get("/e2e-config.json", [options](const httplib::Request&, httplib::Response& res) {
    nlohmann::json config = {{"ownOrigin", "http://127.0.0.1:" + std::to_string(options.port)}};
    if (options.foreign_port) config["foreignOrigin"] = "http://127.0.0.1:" + std::to_string(*options.foreign_port);
    res.set_content(config.dump(), "application/json");
  });
  server.Post("/report", [&reports, server_name](const httplib::Request& req, httplib::Response& res) {
    auto report = nlohmann::json::parse(req.body, nullptr, false);
    if (report.is_discarded()) {
      res.status = 400;
      res.set_content("the report must be JSON\n", "text/plain");
      return;
    }
    const auto seq = reports.add(std::move(report), server_name);
    res.set_content(nlohmann::json{{"seq", seq}}.dump(), "application/json");
  });
  server.Get("/reports", [&reports](const httplib::Request& req, httplib::Response& res) {
    std::uint64_t since = 0;
    if (req.has_param("since")) {
      const std::string text = req.get_param_value("since");
      // Up to 18 digits always fit the counter.
      const bool number =
          !text.empty() && text.size() <= 18 && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
      if (!number) {
        res.status = 400;
        res.set_content("since must be a report number\n", "text/plain");
        return;
      }
      since = std::stoull(text);
    }
    res.set_header("Cache-Control", "no-store");
    res.set_content(reports.since(since).dump(), "application/json");
  });
}

}  // namespace zuvo::devservice
