#include "util/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace varnok {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The test vectors of RFC 4648, section 10.
TEST(Base64, RfcVectorsEncodeAndDecode) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(EncodeBase64(Bytes(plain)), encoded);
    EXPECT_EQ(DecodeBase64(encoded), Bytes(plain)) << encoded;
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::vector<uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
  for (size_t length = 0; length <= all.size(); length += 85) {
    const std::span<const uint8_t> part(all.data(), length);
    EXPECT_EQ(DecodeBase64(EncodeBase64(part)), std::vector<uint8_t>(part.begin(), part.end()));
  }
  EXPECT_EQ(EncodeBase64(std::vector<uint8_t>{0xFB, 0xFF}), "+/8=");
}

TEST(Base64, MalformedTextIsRefused) {
  const std::string_view cases[] = {
      "Zg",        // length not a multiple of four
      "Zg=",       // short padding
      "Zm9v\n",    // line break
      "Zm 9",      // whitespace inside
      "Zm9-",      // URL-safe alphabet
      "Z===",      // too much padding
      "=Zm9",      // padding first
      "Zg==Zm9v",  // padding in the middle
      "Zh==",      // pad bits set (a lenient decoder would give "f")
      "Zm9=",      // pad bits set in the two-byte form
      "====",      // nothing but padding
      "Zm=v",      // padding before a data character
      "Zm9v====",  // a whole group of padding
      "Zm\x80v",   // a byte outside ASCII
  };
  for (const std::string_view text : cases) EXPECT_FALSE(DecodeBase64(text).has_value()) << text;
  EXPECT_FALSE(DecodeBase64(std::string("Zm9\0", 4)).has_value());
}

}  // namespace
}  // namespace varnok
