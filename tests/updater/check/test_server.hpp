#pragma once
// Loopback HTTPS servers for the updater's tests: scripted answers per path (status, headers, body,
// chunks with pauses, a body that stalls, redirects), a listener that never answers, and a test CA.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/owner.hpp"

namespace httplib {
class SSLServer;
struct Response;
}

namespace zuvo::updater::testing {

// Files written by tests/updater/make-test-ca.sh.
struct TestCerts {
  std::filesystem::path ca;
  std::filesystem::path server_cert;  // for 127.0.0.1 and localhost
  std::filesystem::path server_key;
  std::filesystem::path other_host_cert;  // same CA, another host name
  std::filesystem::path other_host_key;
};

// Made once per process in a temporary folder removed at exit. `trusted()` is the CA the tests trust;
// `untrusted()` is an unrelated CA of the same shape.
const TestCerts& trusted_certs();
const TestCerts& untrusted_certs();

struct Scripted {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};                   // sent with a Content-Length
  std::vector<std::string> chunks{};    // when not empty: chunked, no Content-Length, instead of body
  // Runs before chunk n (n >= 1) is sent: a test can hold the next chunk until the client has
  // taken the previous one.
  std::function<void(std::size_t n)> before_chunk{};
  bool stall_after_chunks = false;      // then send nothing more until the server stops
  bool stall_before_headers = false;    // accept the request and never answer it
};

struct SeenRequest {
  std::string path;
  std::map<std::string, std::string> headers;  // lower-case names
};

class HttpsTestServer {
 public:
  HttpsTestServer();  // with trusted_certs()' server certificate
  HttpsTestServer(const std::filesystem::path& cert, const std::filesystem::path& key);
  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  void on(const std::string& path, Scripted answer);
  void redirect(const std::string& from, const std::string& to, int status = 302);

  int port() const { return port_; }
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;
  std::vector<SeenRequest> requests() const;
  int hits(const std::string& path) const;

 private:
  void answer(const Scripted& scripted, httplib::Response& response);

  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopping_cv_;
  bool stopping_ = false;
  std::map<std::string, Scripted> answers_;
  std::vector<SeenRequest> requests_;
};

// Accepts TCP connections on 127.0.0.1 (the kernel completes them) and never says a word.
class SilentServer {
 public:
  SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int port() const { return port_; }

 private:
  UniqueFd fd_;
  int port_ = 0;
};

}  // namespace zuvo::updater::testing
