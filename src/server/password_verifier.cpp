/*
 * Turns a password into a self-describing text of scheme, round count, salt and digest, and checks
 * a password by deriving again with the salt and count read back from that text. Making and
 * checking go through the same derivation, so they agree whatever count a verifier was made with.
 * Text that does not parse is refused before any derivation runs.
 */
#include "server/password_verifier.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/platform/crypto.h"
#include "util/base64.h"

namespace varnok::server {
namespace {

constexpr std::string_view scheme = "pbkdf2-sha256";
constexpr size_t saltBytes = 16;
constexpr size_t digestBytes = 32;
// Far above any count this server writes; a larger one in a damaged table must not stall a login.
constexpr int maxRounds = 10'000'000;

std::vector<uint8_t> derive(std::string_view password, std::span<const uint8_t> salt, int rounds) {
  std::vector<uint8_t> out(digestBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), rounds, EVP_sha256(),
                        static_cast<int>(out.size()), out.data()) != 1) {
    throw std::runtime_error("PBKDF2 failed");
  }
  return out;
}

struct ParsedVerifier {
  int rounds = 0;
  std::vector<uint8_t> salt;
  std::vector<uint8_t> digest;
};

std::optional<ParsedVerifier> parse(std::string_view verifier) {
  const size_t first = verifier.find('$');
  if (first == std::string_view::npos || verifier.substr(0, first) != scheme) return std::nullopt;
  const size_t second = verifier.find('$', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const size_t third = verifier.find('$', second + 1);
  if (third == std::string_view::npos) return std::nullopt;

  ParsedVerifier parsed;
  const std::string_view rounds = verifier.substr(first + 1, second - first - 1);
  const auto [end, error] =
      std::from_chars(rounds.data(), rounds.data() + rounds.size(), parsed.rounds);
  // from_chars stops at the first character that is no digit without reporting an error, so the
  // test of `end` is what refuses "200x". It also reads a minus sign into an int, which the lower
  // bound refuses together with 0.
  if (error != std::errc() || end != rounds.data() + rounds.size() || parsed.rounds < 1 ||
      parsed.rounds > maxRounds) {
    return std::nullopt;
  }
  auto salt = DecodeBase64(verifier.substr(second + 1, third - second - 1));
  auto digest = DecodeBase64(verifier.substr(third + 1));
  // The exact digest length is a precondition of VerifyPassword, which compares digestBytes bytes
  // of both buffers and would read past the end of a shorter one.
  if (!salt || salt->empty() || !digest || digest->size() != digestBytes) return std::nullopt;
  parsed.salt = std::move(*salt);
  parsed.digest = std::move(*digest);
  return parsed;
}

}  // namespace

std::string MakePasswordVerifier(std::string_view password, int rounds) {
  const std::vector<uint8_t> salt = engine::RandomBytes(saltBytes);
  return std::string(scheme) + "$" + std::to_string(rounds) + "$" + EncodeBase64(salt) + "$" +
         EncodeBase64(derive(password, salt, rounds));
}

bool VerifyPassword(std::string_view verifier, std::string_view password) {
  const std::optional<ParsedVerifier> parsed = parse(verifier);
  if (!parsed) return false;
  const std::vector<uint8_t> digest = derive(password, parsed->salt, parsed->rounds);
  return CRYPTO_memcmp(digest.data(), parsed->digest.data(), digestBytes) == 0;
}

const std::string& DecoyPasswordVerifier() {
  // Built on the first call, which pays for one derivation, and kept for the life of the process.
  // Initialisation of a local static is thread-safe, so connections may race to it.
  static const std::string verifier =
      MakePasswordVerifier(EncodeBase64(engine::RandomBytes(saltBytes)));
  return verifier;
}

}  // namespace varnok::server
