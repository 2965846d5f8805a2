// The server's command line.
#include <gtest/gtest.h>

#include <stdexcept>

#include "server/server_options.h"

namespace varnok::server {
namespace {

TEST(ServerOptionsTest, DefaultsAndEveryOption) {
  // No arguments at all must be valid: the server then listens on loopback, without the operator
  // hook and without TLS.
  const ServerOptions defaults = ParseServerOptions({});
  EXPECT_EQ(defaults.listen.host, "127.0.0.1");
  EXPECT_EQ(defaults.listen.port, 8470);
  EXPECT_TRUE(defaults.store.empty());
  EXPECT_FALSE(defaults.adminListen);
  EXPECT_FALSE(defaults.tls);

  const ServerOptions all =
      ParseServerOptions({"--listen", "0.0.0.0:9000", "--store", "/tmp/s.sqlite", "--admin-listen",
                          "[::1]:9001", "--tls-cert", "c.pem", "--tls-key", "k.pem"});
  EXPECT_EQ(all.listen.host, "0.0.0.0");
  EXPECT_EQ(all.listen.port, 9000);
  EXPECT_EQ(all.store, "/tmp/s.sqlite");
  ASSERT_TRUE(all.adminListen);
  // The brackets around an IPv6 address only separate it from the port and are not part of the
  // host.
  EXPECT_EQ(all.adminListen->host, "::1");
  EXPECT_EQ(all.adminListen->port, 9001);
  ASSERT_TRUE(all.tls);
  EXPECT_EQ(all.tls->certificateChain, "c.pem");
  EXPECT_EQ(all.tls->privateKey, "k.pem");
  EXPECT_TRUE(ParseServerOptions({"--help"}).help);
}

TEST(ServerOptionsTest, RefusedCommandLines) {
  // Each row is one whole command line. 70000 is over the highest port, 65535, and 80x must not be
  // read as 80 with the rest ignored.
  const std::vector<std::vector<std::string>> refused{
      {"--admin-listen", "0.0.0.0:9001"},  // the hook is for loopback only
      {"--admin-listen", "192.0.2.1:9001"},
      {"--tls-cert", "c.pem"},  // a certificate without its key
      {"--tls-key", "k.pem"},
      {"--listen", "127.0.0.1"},  // no port
      {"--listen", "127.0.0.1:70000"},
      {"--listen", "127.0.0.1:80x"},
      {"--listen", "::1:80"},  // IPv6 without brackets
      {"--listen"},            // no value
      {"--store", ""},
      {"--frobnicate"},
  };
  for (const auto& args : refused) {
    // The second argument is optional because some rows consist of the option alone.
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    EXPECT_THROW(ParseServerOptions(args), std::invalid_argument);
  }
}

TEST(ServerOptionsTest, DefaultStoreFollowsXdgDataHome) {
  EXPECT_EQ(DefaultStoreFile("/data", "/home/u"), "/data/varnok-server/varnok-server.sqlite");
  // XDG paths have to be absolute, so a relative one is treated like an empty one: both fall back
  // to .local/share under the home directory.
  EXPECT_EQ(DefaultStoreFile("relative", "/home/u"),
            "/home/u/.local/share/varnok-server/varnok-server.sqlite");
  EXPECT_EQ(DefaultStoreFile("", "/home/u"),
            "/home/u/.local/share/varnok-server/varnok-server.sqlite");
  // With neither directory known there is no place for the store, and this is an error, not a
  // reason to use the working directory.
  EXPECT_THROW(DefaultStoreFile("", ""), std::runtime_error);
}

}  // namespace
}  // namespace varnok::server
