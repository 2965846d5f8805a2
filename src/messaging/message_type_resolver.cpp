/*
 * Maps type, then sub-type, then context to a message class, through nested hash maps.
 * Registration reads the three keys from the class's own declaration and fills the levels;
 * resolution walks the same levels with the received values and gives null at the first one that
 * has no match. Classes are held as pointers to their static descriptors, so comparing addresses
 * compares classes.
 */
#include "messaging/message_type_resolver.h"

#include "messaging/binary_messaging_exception.h"

namespace VarnokGames::BinaryMessaging {
namespace {

std::string keyOf(const std::optional<std::string>& value) {
  return value ? *value : std::string(MessageTypeResolver::NullKey);
}

}  // namespace

void MessageTypeResolver::Entry::Register(const std::optional<std::string>& context,
                                          const MessageClass& type) {
  const std::string key = keyOf(context);
  // emplace leaves an existing entry alone and returns it, so `slot` is either the new class or
  // the one that holds the key already.
  const auto [slot, added] = classes.emplace(key, &type);
  if (added || slot->second == &type) return;
  throw BinaryMessagingException("Duplicate Registration for Context: " + key +
                                 " and Message: " + type.FullName() +
                                 ". Exists: " + slot->second->FullName());
}

const MessageClass* MessageTypeResolver::Entry::Resolve(
    const std::optional<std::string>& context) const {
  const auto found = classes.find(keyOf(context));
  return found == classes.end() ? nullptr : found->second;
}

MessageTypeResolver::MessageTypeResolver(std::shared_ptr<MessageAttributeCache> attributes)
    : attributes(std::move(attributes)) {}

void MessageTypeResolver::RegisterMessage(const MessageClass& type) {
  if (!type.IsMessage()) {
    throw BinaryMessagingException("Class " + type.FullName() + " is not a BaseMessage");
  }
  const BinaryMessageAttribute& attribute = attributes->LookupMessageAttribute(type);
  const std::string subTypeKey = keyOf(attribute.subType);
  // Creates the levels that do not exist yet.
  Entry& entry = types[attribute.type][subTypeKey];
  try {
    entry.Register(attribute.context, type);
  } catch (...) {
    // The original error travels along as the inner one, so the log can show which two classes
    // clash.
    throw BinaryMessagingException(
        "Exception while registering Message " + attribute.type + "::" + subTypeKey,
        std::current_exception());
  }
}

const MessageClass* MessageTypeResolver::ResolveMessageType(
    const std::optional<std::string>& type, const std::optional<std::string>& subType,
    const std::optional<std::string>& context) const {
  // Unlike the other two, the type has no null key: a message without one matches nothing.
  if (!type) return nullptr;
  const auto subTypes = types.find(*type);
  if (subTypes == types.end()) return nullptr;
  const auto entry = subTypes->second.find(keyOf(subType));
  if (entry == subTypes->second.end()) return nullptr;
  return entry->second.Resolve(context);
}

}  // namespace VarnokGames::BinaryMessaging
