// zuvo_test_update_server --root DIR --cert server.pem --key server.key [--port N]
// Serves the files under DIR over HTTPS on 127.0.0.1, each with a Content-Length; 404 for anything
// else. Prints the port it listens on as the first line of standard output (useful with --port 0),
// then serves until it is killed.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include <httplib.h>

namespace {

int usage() {
  std::cerr << "usage: zuvo_test_update_server --root DIR --cert server.pem --key server.key [--port N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, cert, key;
  int port = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--root") root = value;
    else if (flag == "--cert") cert = value;
    else if (flag == "--key") key = value;
    else if (flag == "--port") port = std::atoi(value.c_str());
    else return usage();
  }
  if (argc % 2 == 0 || root.empty() || cert.empty() || key.empty() || port < 0 || port > 65535) return usage();
  if (!std::filesystem::is_directory(root)) {
    std::cerr << "zuvo_test_update_server: not a directory: " << root << "\n";
    return 1;
  }

  httplib::SSLServer server(cert.c_str(), key.c_str());
  if (!server.is_valid()) {
    std::cerr << "zuvo_test_update_server: cannot load the certificate or key\n";
    return 1;
  }
  // The mount point refuses paths that climb out of the root.
  if (!server.set_mount_point("/", root)) {
    std::cerr << "zuvo_test_update_server: cannot serve " << root << "\n";
    return 1;
  }
  const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    std::cerr << "zuvo_test_update_server: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  std::cout << bound << std::endl;
  return server.listen_after_bind() ? 0 : 1;
}
