/*
 * Supplies random bytes, digests, hex text and GUIDs on top of OpenSSL. Every Md5 and Sha256
 * overload ends in one digest template, which gets its algorithm from an accessor that fetches it
 * on first use. GUIDs take 16 bytes from RandomBytes, pass through ToLowerHex and, in the text
 * form, gain hyphens. A failing OpenSSL call throws, so callers never receive partly filled
 * output.
 */
#include "engine/platform/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace varnok::engine {
namespace {

// Fetched once: an implicit fetch on every digest costs a provider lookup. Never freed, because
// OpenSSL tears its providers down in its own exit handler.
const EVP_MD* fetchDigest(const char* name) {
  EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  if (md == nullptr) throw std::runtime_error(std::string("OpenSSL has no digest ") + name);
  return md;
}

template <size_t N>
std::array<std::uint8_t, N> digest(const EVP_MD* md, const void* data, size_t size) {
  std::array<std::uint8_t, N> out{};
  unsigned int length = 0;
  // N has to be the algorithm's own digest size, 16 for MD5 and 32 for SHA-256, because EVP_Digest
  // is not told how large `out` is.
  if (EVP_Digest(data, size, out.data(), &length, md, nullptr) != 1 || length != N) {
    throw std::runtime_error(std::string("Digest failed: ") + EVP_MD_get0_name(md));
  }
  return out;
}

const EVP_MD* md5() {
  // Initialisation of a local static is thread-safe, and if the fetch throws, the next call tries
  // again.
  static const EVP_MD* md = fetchDigest("MD5");
  return md;
}

const EVP_MD* sha256() {
  static const EVP_MD* md = fetchDigest("SHA256");
  return md;
}

}  // namespace

std::vector<std::uint8_t> RandomBytes(std::size_t count) {
  std::vector<std::uint8_t> out(count);
  for (size_t done = 0; done < count;) {
    // RAND_bytes counts in int, so a larger request is filled in several chunks.
    const int chunk = static_cast<int>(std::min<size_t>(count - done, INT_MAX));
    if (RAND_bytes(out.data() + done, chunk) != 1) {
      throw std::runtime_error("The cryptographic random source failed");
    }
    done += static_cast<size_t>(chunk);
  }
  return out;
}

Md5Digest Md5(std::span<const std::uint8_t> data) {
  return digest<16>(md5(), data.data(), data.size());
}

Md5Digest Md5(std::string_view text) { return digest<16>(md5(), text.data(), text.size()); }

Sha256Digest Sha256(std::span<const std::uint8_t> data) {
  return digest<32>(sha256(), data.data(), data.size());
}

Sha256Digest Sha256(std::string_view text) {
  return digest<32>(sha256(), text.data(), text.size());
}

std::string ToLowerHex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
  }
  return out;
}

std::string NewGuidHex() {
  std::vector<std::uint8_t> bytes = RandomBytes(16);
  // Byte 6 becomes hex digits 12 and 13: 0xAB turns into 0x4B, so the third group of the text form
  // starts with 4.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return ToLowerHex(bytes);
}

std::string NewGuidText() {
  const std::string hex = NewGuidHex();
  return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' +
         hex.substr(16, 4) + '-' + hex.substr(20);
}

}  // namespace varnok::engine
