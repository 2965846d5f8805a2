// Message classes at run time. A message class is a record class of the binary serializer that
// derives from BaseMessage and declares its type name with VK_BINARY_MESSAGE (base_message.h);
// MessageClass describes one such class, MessageModule lists the record classes of a module so
// that a whole catalog can be registered at once.
#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "messaging/binary_message_attribute.h"
#include "serialization/record_type.h"

namespace VarnokGames::BinaryMessaging {

class BaseMessage;

// A class that declares a type name itself, as opposed to one that only inherits a base's.
template <class T>
concept DeclaresBinaryMessage = requires {
  typename T::VkMessageSelf;
  requires std::is_same_v<typename T::VkMessageSelf, T>;
  { T::DeclaredMessageAttribute() } -> std::same_as<const BinaryMessageAttribute&>;
};

class MessageClass {
 public:
  // The one descriptor of the record class T; its address identifies the class. T need not be a
  // message: registering a class that is not one is refused at run time.
  template <class T>
  static const MessageClass& Of();
  // The descriptor of the message's actual class; fails when that class declares no type name
  // itself (a base's declaration does not count).
  static const MessageClass& Of(const BaseMessage& message);

  const varnok::serialization::RecordType& Record() const { return *record; }
  // The class's name with its namespaces, as error messages show it.
  const std::string& FullName() const { return record->FullName(); }
  bool IsMessage() const { return isMessage; }
  bool IsAbstract() const { return record->IsAbstract(); }
  // The type name declared by the class itself, or null.
  const BinaryMessageAttribute* DeclaredAttribute() const { return attribute; }

 private:
  MessageClass(const varnok::serialization::RecordType& record, bool isMessage,
               const BinaryMessageAttribute* attribute)
      : record(&record), isMessage(isMessage), attribute(attribute) {}

  const varnok::serialization::RecordType* record;
  bool isMessage;
  const BinaryMessageAttribute* attribute;
};

// The record classes of one module (the message catalog, say), kept in a list beside it.
class MessageModule {
 public:
  template <class... T>
  static MessageModule Of() {
    return MessageModule({&MessageClass::Of<T>()...});
  }

  const std::vector<const MessageClass*>& Classes() const { return classes; }

 private:
  explicit MessageModule(std::initializer_list<const MessageClass*> classes) : classes(classes) {}

  std::vector<const MessageClass*> classes;
};

template <class T>
const MessageClass& MessageClass::Of() {
  static_assert(varnok::serialization::DeclaredRecord<T>,
                "A message class must be a record class with its own declaration");
  static const MessageClass type = [] {
    const BinaryMessageAttribute* attribute = nullptr;
    if constexpr (DeclaresBinaryMessage<T>) attribute = &T::DeclaredMessageAttribute();
    return MessageClass(T::StaticRecordType(), std::is_base_of_v<BaseMessage, T>, attribute);
  }();
  return type;
}

}  // namespace VarnokGames::BinaryMessaging
