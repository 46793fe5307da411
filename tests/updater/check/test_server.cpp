/*
 * Runs a scripted HTTPS server on its own thread and a TCP listener that never replies, with
 * certificates generated by a shell script on first use. A request is recorded, its script is
 * copied out under the mutex, and the answer is then produced from the copy without the lock. The
 * mutex guards the scripts, the recorded requests and the stop flag, since tests touch them while
 * handlers run. Stalled answers sleep on the condition variable until the destructor wakes them.
 */
#include "test_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include <httplib.h>

namespace zuvo::updater::testing {
namespace {

// A folder that lives as long as the process.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and the path may be
    // stored only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvo-test-ca-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
  }
  ~TempDir() {
    // Taking an error_code keeps remove_all from throwing out of a destructor when the clean-up
    // fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Blocks until the script ends. The quotes keep a path with spaces as one argument, and the file
// names returned must match those the script writes.
TestCerts make_certs(const std::filesystem::path& dir) {
  const std::string command = "sh '" ZUVO_MAKE_TEST_CA "' '" + dir.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("make-test-ca.sh failed");
  return {dir / "ca.pem", dir / "server.pem", dir / "server.key", dir / "other-host.pem", dir / "other-host.key"};
}

}  // namespace

const TestCerts& trusted_certs() {
  // Declared before the certificates because they are made inside it. Initialisation of local
  // statics is thread-safe, and one that throws is tried again at the next call.
  static TempDir dir;
  static const TestCerts certs = make_certs(dir.path());
  return certs;
}

const TestCerts& untrusted_certs() {
  // Its own statics mean a second run of the script in another folder, hence a CA unrelated to the
  // trusted one.
  static TempDir dir;
  static const TestCerts certs = make_certs(dir.path());
  return certs;
}

HttpsTestServer::HttpsTestServer() : HttpsTestServer(trusted_certs().server_cert, trusted_certs().server_key) {}

// The handler is registered and the port bound before the thread starts, so port() and url() are
// right as soon as the constructor returns.
HttpsTestServer::HttpsTestServer(const std::filesystem::path& cert, const std::filesystem::path& key)
    : server_(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str())) {
  if (!server_->is_valid()) throw std::runtime_error("the test server cannot load its certificate");
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    Scripted scripted;
    {
      // Held only for recording and lookup. A stalled answer locks the same non-recursive mutex,
      // so answering inside this block would deadlock.
      std::lock_guard lock(mutex_);
      SeenRequest seen{request.path, {}};
      for (const auto& [name, value] : request.headers) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        seen.headers.emplace(lower, value);
      }
      // Recorded before the lookup, so requests answered with 404 count in hits() too.
      requests_.push_back(std::move(seen));
      const auto it = answers_.find(request.path);
      if (it == answers_.end()) {
        response.status = 404;
        return;
      }
      scripted = it->second;
    }
    answer(scripted, response);
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the test server cannot listen");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Stopping only works once the loop runs.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpsTestServer::~HttpsTestServer() {
  {
    // Order matters: the flag is set under the lock so no waiter misses it, and stalled handlers
    // are woken before the join, which would otherwise wait on them for good.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopping_cv_.notify_all();
  server_->stop();
  thread_.join();
}

void HttpsTestServer::answer(const Scripted& scripted, httplib::Response& response) {
  const auto wait_for_stop = [this] {
    std::unique_lock lock(mutex_);
    // The predicate makes a request that arrives after the stop return at once instead of sleeping
    // past the only notification.
    stopping_cv_.wait(lock, [this] { return stopping_; });
  };
  if (scripted.stall_before_headers) {
    wait_for_stop();
    return;
  }
  response.status = scripted.status;
  for (const auto& [name, value] : scripted.headers) response.set_header(name, value);
  // No chunks but a stall afterwards still goes the chunked way, so the client gets headers and
  // then a body that never comes.
  if (scripted.chunks.empty() && !scripted.stall_after_chunks) {
    if (!scripted.body.empty()) response.set_content(scripted.body, "application/octet-stream");
    return;
  }
  // The provider runs after this function has returned, so it captures the script by value.
  response.set_chunked_content_provider("application/octet-stream",
                                        [this, scripted, wait_for_stop](size_t, httplib::DataSink& sink) {
                                          for (std::size_t i = 0; i < scripted.chunks.size(); ++i) {
                                            if (i > 0 && scripted.before_chunk) scripted.before_chunk(i);
                                            if (!sink.write(scripted.chunks[i].data(), scripted.chunks[i].size()))
                                              return false;
                                          }
                                          if (scripted.stall_after_chunks) {
                                            wait_for_stop();
                                            // Returning false aborts the response without the
                                            // closing chunk; done() below is what ends a complete
                                            // one.
                                            return false;
                                          }
                                          sink.done();
                                          return true;
                                        });
}

void HttpsTestServer::on(const std::string& path, Scripted answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

void HttpsTestServer::redirect(const std::string& from, const std::string& to, int status) {
  on(from, Scripted{.status = status, .headers = {{"Location", to}}});
}

std::string HttpsTestServer::url(const std::string& path, const std::string& host) const {
  return "https://" + host + ":" + std::to_string(port_) + path;
}

std::vector<SeenRequest> HttpsTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int HttpsTestServer::hits(const std::string& path) const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const auto& seen : requests_) count += seen.path == path ? 1 : 0;
  return count;
}

SilentServer::SilentServer() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname reads back once the socket is
  // bound.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (fd_.get() < 0 || ::bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd_.get(), 16) != 0 ||
      ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("the silent server cannot listen");
  port_ = ntohs(address.sin_port);
}

}  // namespace zuvo::updater::testing
