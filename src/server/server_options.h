// The command line of varnok-server.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/network_listener.h"

namespace varnok::server {

inline constexpr std::string_view DefaultListenHost = "127.0.0.1";
inline constexpr uint16_t DefaultListenPort = 8470;

struct ServerOptions {
  Endpoint listen{std::string(DefaultListenHost), DefaultListenPort};
  std::filesystem::path store;  // empty: DefaultStoreFile()
  std::optional<Endpoint> adminListen;
  std::optional<TlsFiles> tls;
  bool help = false;
};

// "HOST:PORT" (an IPv6 host in brackets, "[::1]:8470"). Throws std::invalid_argument.
Endpoint ParseEndpoint(const std::string& text);

// Throws std::invalid_argument with a message naming the bad argument; an admin address that
// is not loopback is refused here already, as is a certificate without its key.
ServerOptions ParseServerOptions(const std::vector<std::string>& args);

// $XDG_DATA_HOME/varnok-server/varnok-server.sqlite when that variable is an absolute path,
// otherwise under $HOME/.local/share. Throws std::runtime_error without either.
std::filesystem::path DefaultStoreFile(const std::string& xdgDataHome, const std::string& home);

extern const char* const ServerUsage;

}  // namespace varnok::server
