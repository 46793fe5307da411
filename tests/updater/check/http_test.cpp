// The client's trust, redirect and time limits against loopback servers.
#include <gtest/gtest.h>

#include "test_server.hpp"
#include "updater/check/http.hpp"

namespace zuvo::updater {
namespace {

using testing::HttpsTestServer;
using testing::Scripted;

// Limits that a loaded machine never reaches on loopback, or, when `tight`, ones a silent peer hits soon.
HttpOptions test_http(bool tight = false) {
  HttpOptions http;
  http.extra_ca_file = testing::trusted_certs().ca;
  http.connect_timeout = std::chrono::milliseconds(tight ? 300 : 10000);
  http.stall_timeout = std::chrono::milliseconds(tight ? 300 : 10000);
  http.max_redirects = 3;
  return http;
}

// The status of a GET, or its failure text.
std::string outcome(const std::string& url, const HttpOptions& http = test_http()) {
  const auto head = http_get(url, "application/json", http, {});
  return head ? std::to_string(head->status) : head.error().text;
}

TEST(HttpTrust, VerifiesTheCertificateChainAndTheHostName) {
  const auto& trusted = testing::trusted_certs();
  const auto& untrusted = testing::untrusted_certs();
  HttpsTestServer good(trusted.server_cert, trusted.server_key);
  HttpsTestServer foreign_ca(untrusted.server_cert, untrusted.server_key);
  HttpsTestServer wrong_name(trusted.other_host_cert, trusted.other_host_key);
  good.on("/ok", Scripted{.status = 204});
  foreign_ca.on("/ok", Scripted{.status = 204});
  wrong_name.on("/ok", Scripted{.status = 204});

  EXPECT_EQ(outcome(good.url("/ok")), "204");
  EXPECT_EQ(outcome(good.url("/ok", "localhost")), "204");
  for (const auto& url : {foreign_ca.url("/ok"), wrong_name.url("/ok")})
    EXPECT_EQ(outcome(url), "error sending request for url (" + url + ")");

  // Without the test CA only the system's roots count, and they do not know it.
  HttpOptions system_roots = test_http();
  system_roots.extra_ca_file.reset();
  EXPECT_EQ(outcome(good.url("/ok"), system_roots), "error sending request for url (" + good.url("/ok") + ")");
}

TEST(HttpTrust, AnUnreadableExtraCaIsABuilderError) {
  HttpOptions http = test_http();
  http.extra_ca_file = "/nonexistent/ca.pem";
  EXPECT_EQ(outcome("https://127.0.0.1:1/", http), "builder error");
}

TEST(HttpRedirects, FollowedWithinTheLimitAndOnlyToHttps) {
  HttpsTestServer server;
  server.redirect("/old", "/new");
  server.on("/new", Scripted{.status = 204});
  server.redirect("/loop", "/loop");
  server.redirect("/plain", "http://127.0.0.1:" + std::to_string(server.port()) + "/new");
  EXPECT_EQ(outcome(server.url("/old")), "204");
  EXPECT_EQ(outcome(server.url("/loop")), "error following redirect for url (" + server.url("/loop") + ")");
  EXPECT_EQ(server.hits("/loop"), 4);  // the first request and three redirects
  EXPECT_EQ(outcome(server.url("/plain")), "error following redirect for url (" + server.url("/plain") + ")");
}

// A manifest may name any package URL; only https is ever fetched.
TEST(HttpSchemes, AnythingButHttpsIsNotRequested) {
  HttpsTestServer server;
  server.on("/new", Scripted{.status = 204});
  const std::string plain = "http://127.0.0.1:" + std::to_string(server.port()) + "/new";
  EXPECT_EQ(outcome(plain), "error sending request for url (" + plain + ")");
  EXPECT_EQ(server.hits("/new"), 0);
}

TEST(HttpLimits, ASilentPeerFailsTheRequest) {
  testing::SilentServer silent;
  const std::string url = "https://127.0.0.1:" + std::to_string(silent.port()) + "/x";
  EXPECT_EQ(outcome(url, test_http(true)), "error sending request for url (" + url + ")");

  HttpsTestServer server;
  server.on("/hang", Scripted{.stall_before_headers = true});
  EXPECT_EQ(outcome(server.url("/hang"), test_http(true)), "error sending request for url (" + server.url("/hang") + ")");
}

TEST(HttpHead, HeaderLookupIgnoresCase) {
  const HttpHead head{200, {{"Content-Length", "5"}, {"X-A", "1"}, {"x-a", "2"}}};
  EXPECT_EQ(head.header("content-length"), "5");
  EXPECT_EQ(head.header("X-a"), "1");
  EXPECT_FALSE(head.header("Location"));
}

}  // namespace
}  // namespace zuvo::updater
