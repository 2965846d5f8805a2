#include "engine/platform/url_opener.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/logger.h"

namespace varnok::engine {
namespace {

// ASCII only: schemes are ASCII, and the locale's rules must not matter.
bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  return text.size() >= lowerPrefix.size() &&
         std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(), [](char lower, char c) {
           return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == lower;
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

// Control characters must not reach the log either: they could forge lines. Long input is cut.
std::string printable(std::string_view url) {
  constexpr size_t maxShown = 200;
  std::string out;
  for (size_t i = 0; i < url.size(); ++i) {
    if (out.size() >= maxShown) return out + "...";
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
