/*
 * Checks digests, random bytes, GUID text and hex output. Digests are compared with published
 * answers by way of ToLowerHex, so a fault in the hex conversion would show up there too. Random
 * results can only be checked for length, form and being different.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/platform/crypto.h"

namespace varnok::engine {
namespace {

struct DigestCase {
  std::string input;
  std::string md5;
  std::string sha256;
};

// Known answers from RFC 1321 and FIPS 180-2.
TEST(Crypto, DigestsMatchKnownAnswers) {
  // The third input has 56 bytes. With the padding byte and the 8-byte length it no longer fits
  // one 64-byte block, so it makes both digests process a second one.
  const DigestCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "8215ef0796a20bcaaae116d3876c664a",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToLowerHex(Md5(c.input)), c.md5) << c.input;
    EXPECT_EQ(ToLowerHex(Sha256(c.input)), c.sha256) << c.input;
    const std::vector<std::uint8_t> bytes(c.input.begin(), c.input.end());
    // The overloads for bytes and for text must agree on the same content.
    EXPECT_EQ(Md5(bytes), Md5(c.input));
    EXPECT_EQ(Sha256(bytes), Sha256(c.input));
  }
}

TEST(Crypto, RandomBytesHaveTheRequestedLengthAndVary) {
  EXPECT_TRUE(RandomBytes(0).empty());
  EXPECT_EQ(RandomBytes(6).size(), 6u);
  // Two 256-bit draws agree by chance with probability 2^-256.
  EXPECT_NE(RandomBytes(32), RandomBytes(32));
}

TEST(Crypto, GuidHexIsThirtyTwoLowerCaseDigitsOfAVersionFourGuid) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = NewGuidHex();
    ASSERT_EQ(id.size(), 32u) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    // In a version 4 GUID the digit at index 12 is the version. The one at index 16 starts with
    // the variant bits 10, which leaves 8, 9, a or b.
    EXPECT_EQ(id[12], '4') << id;
    EXPECT_NE(std::string("89ab").find(id[16]), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Crypto, HexOfEveryByteValue) {
  // 0x00 and 0x0F need their leading zero, and values from 0x80 up must not be widened as negative
  // numbers.
  const std::vector<std::uint8_t> bytes{0x00, 0x0F, 0x10, 0x7F, 0x80, 0xAB, 0xFF};
  EXPECT_EQ(ToLowerHex(bytes), "000f107f80abff");
}

}  // namespace
}  // namespace varnok::engine
