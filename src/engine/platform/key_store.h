// The device's secure key store: seals small secrets with a key that never leaves the device, so
// that a copied save folder does not carry them readable.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace varnok::engine {

// A sealed secret that cannot be opened (another device's key, damaged bytes), or a key that
// cannot be had.
class KeyStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class KeyStore {
 public:
  virtual ~KeyStore() = default;

  // The secret encrypted and authenticated with the device key; throws KeyStoreError.
  virtual std::vector<uint8_t> Seal(std::span<const uint8_t> secret) = 0;
  // The secret back; throws KeyStoreError when the bytes were not sealed with this device's key
  // or were changed since.
  virtual std::vector<uint8_t> Open(std::span<const uint8_t> sealed) = 0;
};

// A key store over one 256-bit key held in memory, sealing with AES-256-GCM: nonce (12 bytes),
// ciphertext, tag (16 bytes). The platforms' key stores build on it.
class AesGcmKeyStore : public KeyStore {
 public:
  static constexpr size_t KeyBytes = 32;
  static constexpr size_t NonceBytes = 12;
  static constexpr size_t TagBytes = 16;

  explicit AesGcmKeyStore(std::vector<uint8_t> key);

  std::vector<uint8_t> Seal(std::span<const uint8_t> secret) override;
  std::vector<uint8_t> Open(std::span<const uint8_t> sealed) override;

 private:
  std::vector<uint8_t> key;
};

}  // namespace varnok::engine
