/*
 * Seals and opens secrets with AES-256-GCM under one key held in memory. Seal lays out nonce,
 * ciphertext and tag in a single buffer, and Open splits the same layout by the same constants, so
 * changing either side makes existing sealed data unreadable. Each call uses its own cipher
 * context, and every failure detected here is reported as KeyStoreError.
 */
#include "engine/platform/key_store.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "engine/platform/crypto.h"

namespace varnok::engine {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) throw KeyStoreError("OpenSSL cannot create a cipher context");
  return context;
}

int checkedLength(size_t size) {
  // The EVP calls take int lengths, so the size is bounded before the narrowing cast.
  if (size > static_cast<size_t>(INT_MAX) / 2) throw KeyStoreError("The secret is too large to seal");
  return static_cast<int>(size);
}

}  // namespace

AesGcmKeyStore::AesGcmKeyStore(std::vector<uint8_t> key) : key(std::move(key)) {
  // `this->` matters: plain `key` would name the parameter, which has just been moved from.
  if (this->key.size() != KeyBytes) throw KeyStoreError("A device key has 32 bytes");
}

std::vector<uint8_t> AesGcmKeyStore::Seal(std::span<const uint8_t> secret) {
  const int length = checkedLength(secret.size());
  // A fresh random nonce for each call, since GCM loses its protection when a nonce repeats under
  // one key. It stays at the front of the result for Open to read.
  std::vector<uint8_t> sealed = RandomBytes(NonceBytes);
  sealed.resize(NonceBytes + secret.size() + TagBytes);
  auto context = newContext();
  int written = 0;
  int finalWritten = 0;
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1 ||
      EVP_EncryptUpdate(context.get(), sealed.data() + NonceBytes, &written, secret.data(), length) != 1 ||
      EVP_EncryptFinal_ex(context.get(), sealed.data() + NonceBytes + written, &finalWritten) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagBytes,
                          sealed.data() + NonceBytes + secret.size()) != 1) {
    throw KeyStoreError("The secret cannot be sealed");
  }
  return sealed;
}

std::vector<uint8_t> AesGcmKeyStore::Open(std::span<const uint8_t> sealed) {
  // The shortest valid input is 28 bytes, an empty secret; without this check the subtraction
  // below would wrap around.
  if (sealed.size() < NonceBytes + TagBytes) throw KeyStoreError("The sealed secret is truncated");
  const size_t cipherSize = sealed.size() - NonceBytes - TagBytes;
  const int length = checkedLength(cipherSize);
  std::vector<uint8_t> secret(cipherSize);
  std::vector<uint8_t> tag(sealed.end() - TagBytes, sealed.end());
  auto context = newContext();
  int written = 0;
  int finalWritten = 0;
  // The tag must be set before the final call, which compares it; until that succeeds the
  // decrypted bytes are unauthenticated, so a mismatch throws instead of returning them.
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1 ||
      EVP_DecryptUpdate(context.get(), secret.data(), &written, sealed.data() + NonceBytes, length) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagBytes, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(context.get(), secret.data() + written, &finalWritten) != 1) {
    throw KeyStoreError("The sealed secret does not open with this device's key");
  }
  return secret;
}

}  // namespace varnok::engine
