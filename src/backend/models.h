// Records carried inside messages (not messages themselves): server environments and the token
// records of the server. The client treats the token it receives as opaque text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "serialization/record.h"
#include "util/date_time.h"

namespace VarnokGames::Orbisk::Models {

class AbstractDBModel : public varnok::serialization::Record {
 public:
  // Pure virtual to make the class abstract: it serves only as a base that gives its records a
  // dbVersion.
  virtual ~AbstractDBModel() = 0;

  int32_t dbVersion = 0;

  VK_RECORD(AbstractDBModel, dbVersion)
};

// A pure virtual destructor still needs a body, because the destructor of each derived class calls
// it; inline lets several source files include this header.
inline AbstractDBModel::~AbstractDBModel() = default;

class ShortGameBinary : public varnok::serialization::Record {
 public:
  std::optional<std::string> hash;
  std::optional<std::string> name;
  std::optional<std::string> owner;
  varnok::DateTime created;

  VK_RECORD(ShortGameBinary, hash, name, owner, created)
};

class DevEnvironmentModel : public AbstractDBModel {
 public:
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<std::string> owner;
  std::optional<std::string> ownerSid;
  varnok::DateTime created;
  std::optional<std::string> gameBinaryHash;
  // Held by value, so copying an environment copies its whole history too.
  std::vector<ShortGameBinary> gameBinaryHistory;

  VK_RECORD_DERIVED(DevEnvironmentModel, AbstractDBModel, name, description, owner, ownerSid,
                    created, gameBinaryHash, gameBinaryHistory)
};

class OrbiskToken : public varnok::serialization::Record {
 public:
  OrbiskToken() = default;
  // Explicit, so that a plain string never turns into a token by accident. The default constructor
  // leaves tokenType absent.
  explicit OrbiskToken(std::string tokenType) : tokenType(std::move(tokenType)) {}

  std::optional<std::string> tokenType;

  VK_RECORD(OrbiskToken, tokenType)
};

class OrbiskUserToken : public OrbiskToken {
 public:
  static constexpr const char* UserTokenType = "ob-user";

  // Sets the inherited tokenType, so a newly made user token already says "ob-user".
  OrbiskUserToken() : OrbiskToken(UserTokenType) {}

  std::optional<std::string> userId;
  std::optional<std::string> vkid;
  std::optional<std::string> environment;

  // tokenType is not repeated here, as it belongs to the base record OrbiskToken.
  VK_RECORD_DERIVED(OrbiskUserToken, OrbiskToken, userId, vkid, environment)
};

}  // namespace VarnokGames::Orbisk::Models
