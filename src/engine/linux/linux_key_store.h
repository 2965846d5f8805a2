// The key store of a Linux desktop: the device key in a file that only the user may read
// ($XDG_CONFIG_HOME/varnok-tower/device.key, else $HOME/.config/varnok-tower/device.key), made on
// first use. The key stays outside the save folder, so a copy of that folder carries no key.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/key_store.h"

namespace varnok::engine {

// The key file for these variables; empty without XDG_CONFIG_HOME and HOME (the store then
// refuses every call, and the game runs on without stored secrets).
std::filesystem::path ResolveKeyFile(const std::string& xdgConfigHome, const std::string& home);

class LinuxKeyStore final : public KeyStore {
 public:
  explicit LinuxKeyStore(std::filesystem::path keyFile) : keyFile(std::move(keyFile)) {}

  std::vector<uint8_t> Seal(std::span<const uint8_t> secret) override { return store().Seal(secret); }
  std::vector<uint8_t> Open(std::span<const uint8_t> sealed) override { return store().Open(sealed); }

  const std::filesystem::path& KeyFile() const { return keyFile; }

 private:
  // Reads the key, or creates it when there is none; a key file others may read is made
  // owner-only first. Throws KeyStoreError.
  AesGcmKeyStore& store();

  std::filesystem::path keyFile;
  std::unique_ptr<AesGcmKeyStore> loaded;
};

}  // namespace varnok::engine
