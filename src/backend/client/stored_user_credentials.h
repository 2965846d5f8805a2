// The device account as stored on the device: the record, and the checked file "USR" that holds
// it with the password sealed by the platform's key store.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/file_system.h"
#include "engine/platform/key_store.h"
#include "serialization/record.h"

namespace VarnokGames::Orbisk {

class StoredUserCredentials : public varnok::serialization::Record {
 public:
  // The server's user id.
  std::optional<std::string> username;
  std::optional<std::string> password;
  // The device identifier of the save game.
  std::optional<std::string> vkid;
  std::optional<std::string> abGroup;
  std::optional<std::string> environment;
  // Never set by the client.
  std::optional<std::string> thirdPartyId;

  bool HasCredentials() const { return username && !username->empty(); }

  VK_RECORD(StoredUserCredentials, username, password, vkid, abGroup, environment, thirdPartyId)
};

// USR_A.dat and USR_B.dat in the data folder. In the stored record the password is
// SealedPasswordMark + Base64 of the key store's sealed bytes; a password without the mark (from
// a build that stored it plainly) is read as it is and sealed at the next save.
class UserCredentialsStore {
 public:
  static constexpr const char* ItemName = "USR";
  static constexpr const char* SealedPasswordMark = "sealed:v1:";

  UserCredentialsStore(varnok::engine::FileSystem& files, std::filesystem::path directory,
                       varnok::engine::KeyStore& keyStore);

  // None when there is no file, when no copy is intact or readable, or when the password does not
  // open with this device's key (a save folder copied from another device): the account cannot
  // be used then, and a new one is registered.
  std::optional<StoredUserCredentials> Load() const;
  // Writes both copies; throws when the password cannot be sealed (it is never stored plainly)
  // or the files cannot be written.
  void Save(const StoredUserCredentials& credentials) const;

  // The stored form of a password, and back; Unseal throws KeyStoreError.
  std::string Seal(const std::string& password) const;
  std::string Unseal(const std::string& stored) const;

 private:
  varnok::engine::FileSystem& files;
  std::filesystem::path directory;
  varnok::engine::KeyStore& keyStore;
};

}  // namespace VarnokGames::Orbisk
