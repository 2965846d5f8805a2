// Which message class a received (type, sub-type, context) names. A null sub-type and a null
// context are kept under the key "__NULL__"; a given context never falls back to the null one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "messaging/message_attribute_cache.h"
#include "messaging/message_class.h"

namespace VarnokGames::BinaryMessaging {

class MessageTypeResolver {
 public:
  static constexpr std::string_view NullKey = "__NULL__";

  // The classes of one (type, sub-type), by context key.
  class Entry {
   public:
    // Registering the class a key already holds again changes nothing; another class under a
    // used key is an error.
    void Register(const std::optional<std::string>& context, const MessageClass& type);
    const MessageClass* Resolve(const std::optional<std::string>& context) const;

   private:
    std::unordered_map<std::string, const MessageClass*> classes;
  };

  explicit MessageTypeResolver(std::shared_ptr<MessageAttributeCache> attributes);

  // Refuses a class that is not a message or declares no type name; a clash in the entry is
  // raised wrapped in an error naming the type and sub-type key.
  void RegisterMessage(const MessageClass& type);
  // Null when nothing is registered under the three.
  const MessageClass* ResolveMessageType(const std::optional<std::string>& type,
                                         const std::optional<std::string>& subType,
                                         const std::optional<std::string>& context) const;

 private:
  std::shared_ptr<MessageAttributeCache> attributes;
  std::unordered_map<std::string, std::unordered_map<std::string, Entry>> types;
};

}  // namespace VarnokGames::BinaryMessaging
