#include "statemachine/guid.h"

#include <array>
#include <cstdint>
#include <random>

namespace com::varnokgames::statemachine {

std::string NewGuidText() {
  // The ids only have to be unique within the content, not unpredictable.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < bytes.size(); i += 8) {
    const uint64_t value = generator();
    for (size_t k = 0; k < 8; ++k) bytes[i + k] = uint8_t(value >> (8 * k));
  }
  bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
  bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += hex[bytes[i] >> 4];
    text += hex[bytes[i] & 15];
  }
  return text;
}

}  // namespace com::varnokgames::statemachine
