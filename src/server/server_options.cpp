/*
 * Reads the argument list from left to right into a ServerOptions and derives the default store
 * path from two values the caller passes in. Both address options go through the same HOST:PORT
 * parser. Rules about a single value are checked as it is read, while the pairing of certificate
 * and key waits until the loop ends, so the order of options is free. Bad input leaves as an
 * exception, so no half-filled options are returned.
 */
#include "server/server_options.h"

#include <charconv>
#include <stdexcept>

namespace varnok::server {

// The defaults are repeated here as text: a change to the constants or to DefaultStoreFile has to
// be made here too.
const char* const ServerUsage =
    "usage: varnok-server [options]\n"
    "\n"
    "  --listen HOST:PORT        the WebSocket endpoint /live (default 127.0.0.1:8470)\n"
    "  --store FILE              the SQLite store (default\n"
    "                            $XDG_DATA_HOME/varnok-server/varnok-server.sqlite)\n"
    "  --admin-listen HOST:PORT  the operators' HTTP hook, on a loopback address only\n"
    "                            (off when not given)\n"
    "  --tls-cert FILE           PEM certificate chain: serve wss:// (needs --tls-key)\n"
    "  --tls-key FILE            PEM private key of the certificate\n"
    "  --help                    this text\n"
    "\n"
    "SIGINT or SIGTERM stops the server once every reply in progress is committed.\n";

// Splits at the last colon, which leaves an IPv6 host whole: "[::1]:8470" becomes host "::1" and
// port 8470.
Endpoint ParseEndpoint(const std::string& text) {
  const size_t colon = text.rfind(':');
  // Also refuses an empty host or port, so front() and back() below have a character to read.
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    throw std::invalid_argument("expected HOST:PORT, got \"" + text + "\"");
  }
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.back() != ']' || host.size() < 3) {
      throw std::invalid_argument("bad IPv6 host in \"" + text + "\"");
    }
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    // Without brackets the split is ambiguous: "::1" would read as host ":" and port 1.
    throw std::invalid_argument("an IPv6 host goes in brackets: \"" + text + "\"");
  }
  const std::string port = text.substr(colon + 1);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops at the first non-digit, so the end check refuses "80x". The range check comes
  // before the cast, which would turn 65536 into 0; port 0 passes.
  if (error != std::errc() || end != port.data() + port.size() || value > 65535) {
    throw std::invalid_argument("bad port in \"" + text + "\"");
  }
  return {host, static_cast<uint16_t>(value)};
}

// A repeated option replaces its earlier value, and --help does not end the parsing, so a bad
// argument after it still throws.
ServerOptions ParseServerOptions(const std::vector<std::string>& args) {
  ServerOptions options;
  std::optional<std::filesystem::path> certificate;
  std::optional<std::filesystem::path> key;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg != "--listen" && arg != "--store" && arg != "--admin-listen" && arg != "--tls-cert" &&
        arg != "--tls-key") {
      throw std::invalid_argument("unknown option " + arg);
    }
    if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
    // Stepping i keeps the value from being read as an option, even when it looks like one:
    // "--store --help" names a file "--help".
    const std::string& value = args[++i];
    if (arg == "--listen") {
      options.listen = ParseEndpoint(value);
    } else if (arg == "--store") {
      if (value.empty()) throw std::invalid_argument("--store needs a file name");
      options.store = value;
    } else if (arg == "--admin-listen") {
      options.adminListen = ParseEndpoint(value);
      if (!IsLoopbackHost(options.adminListen->host)) {
        throw std::invalid_argument("--admin-listen must be a loopback address, not " +
                                    options.adminListen->host);
      }
    } else if (arg == "--tls-cert") {
      certificate = value;
    } else {
      key = value;
    }
  }
  if (certificate.has_value() != key.has_value()) {
    throw std::invalid_argument("--tls-cert and --tls-key go together");
  }
  // Both are set or neither is, so testing one is enough to dereference both.
  if (certificate) options.tls = TlsFiles{*certificate, *key};
  return options;
}

std::filesystem::path DefaultStoreFile(const std::string& xdgDataHome, const std::string& home) {
  std::filesystem::path base;
  // A relative XDG_DATA_HOME is passed over, not an error: "data" with home "/home/u" gives a path
  // under /home/u/.local/share.
  if (!xdgDataHome.empty() && std::filesystem::path(xdgDataHome).is_absolute()) {
    base = xdgDataHome;
  } else if (!home.empty()) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    throw std::runtime_error("Neither XDG_DATA_HOME nor HOME is set: give --store FILE");
  }
  return base / "varnok-server" / "varnok-server.sqlite";
}

}  // namespace varnok::server
