#include "engine/platform/url_opener.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/logger.h"

namespace varnok::engine {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

bool isControlAt(std::string_view text, size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x20 || byte == 0x7F) return true;
  // U+0080..U+009F are encoded as C2 80..C2 9F.
  if (byte == 0xC2 && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    return next >= 0x80 && next <= 0x9F;
  }
  return false;
}

// Control characters must not reach the log either: they could forge lines.
std::string printable(std::string_view url) {
  std::string out;
  for (size_t i = 0; i < url.size(); ++i) {
    if (!isControlAt(url, i)) {
      out += url[i];
      continue;
    }
    out += '?';
    if (url[i] == '\xC2') ++i;  // the whole two-byte C1 sequence
  }
  return out;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  for (size_t i = 0; i < url.size(); ++i) {
    if (isControlAt(url, i)) return false;
  }
  constexpr std::array<std::string_view, 2> schemes{"http://", "https://"};
  return std::any_of(schemes.begin(), schemes.end(), [url](std::string_view scheme) {
    return startsWithNoCase(url, scheme) && url.size() > scheme.size();
  });
}

bool UrlOpener::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Logger("UrlOpener").Warn("Refusing to open \"" + printable(url) +
                             "\": only http and https links without control characters");
    return false;
  }
  return launch(url);
}

}  // namespace varnok::engine
