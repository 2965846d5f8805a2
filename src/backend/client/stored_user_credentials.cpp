/*
 * Turns the account record into the stored form and back. Save seals the password in a copy of the
 * record, serializes it and writes it through HashedFileUtil; Load does the reverse and reports
 * every failure as "no account" after moving the files aside. Outside this class the password is
 * in plain form.
 */
#include "backend/client/stored_user_credentials.h"

#include "core/category_logger.h"
#include "engine/core/exception_text.h"
#include "gamedb/hashed_file_util.h"
#include "serialization/serializer.h"
#include "util/base64.h"

namespace VarnokGames::Orbisk {
namespace {

const Logging::Logger log("OB-User");

}  // namespace

UserCredentialsStore::UserCredentialsStore(varnok::engine::FileSystem& files,
                                           std::filesystem::path directory,
                                           varnok::engine::KeyStore& keyStore)
    : files(files), directory(std::move(directory)), keyStore(keyStore) {}

std::string UserCredentialsStore::Seal(const std::string& password) const {
  const std::vector<uint8_t> plain(password.begin(), password.end());
  return SealedPasswordMark + varnok::EncodeBase64(keyStore.Seal(plain));
}

std::string UserCredentialsStore::Unseal(const std::string& stored) const {
  const std::string_view mark = SealedPasswordMark;
  // The mark alone decides whether the key store is used; text without it is returned unchanged.
  if (!stored.starts_with(mark)) return stored;
  const auto sealed = varnok::DecodeBase64(std::string_view(stored).substr(mark.size()));
  if (!sealed) throw varnok::engine::KeyStoreError("The sealed password is not Base64");
  const std::vector<uint8_t> plain = keyStore.Open(*sealed);
  return std::string(plain.begin(), plain.end());
}

// Copies that exist but cannot be used are moved aside before anything new is stored, so that
// the account they hold is never overwritten (damaged copies, a passing read fault, a lost device
// key).
std::optional<StoredUserCredentials> UserCredentialsStore::Load() const {
  const varnok::gamedb::HashedFileUtil checkedFiles(files, directory);
  const auto setAside = [&](const std::string& reason) {
    std::string kept;
    try {
      for (const auto& path : checkedFiles.SetAsideCopies(ItemName)) kept += " " + path.string();
    } catch (...) {
      kept = " (they could not be moved aside)";
    }
    // With nothing moved, as on a first start without files, the list is empty and no error is
    // logged.
    if (!kept.empty()) log.Error("The stored credentials cannot be used: " + reason + "; kept as" + kept);
  };
  try {
    const auto payload = checkedFiles.LoadSecure(ItemName);
    if (!payload) {
      setAside("no copy passes its check");
      return std::nullopt;
    }
    auto credentials = varnok::serialization::Serializer::Deserialize<StoredUserCredentials>(*payload);
    // Inside the try, so a password that does not open sets the files aside just like a damaged
    // record.
    if (credentials.password) credentials.password = Unseal(*credentials.password);
    return credentials;
  } catch (...) {
    setAside(varnok::engine::ExceptionText(std::current_exception()));
    return std::nullopt;
  }
}

void UserCredentialsStore::Save(const StoredUserCredentials& credentials) const {
  // Sealing works on a copy, because the caller goes on using its record's plain password to log
  // in.
  StoredUserCredentials stored = credentials;
  // Sealed before any file is touched: if this throws, the stored copies stay as they were.
  if (stored.password) stored.password = Seal(*stored.password);
  varnok::gamedb::HashedFileUtil(files, directory)
      .SaveSecure(ItemName, varnok::serialization::Serializer::Serialize(stored));
}

}  // namespace VarnokGames::Orbisk
