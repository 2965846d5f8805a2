#include "messaging/message_class.h"

#include "messaging/base_message.h"
#include "messaging/binary_messaging_exception.h"

namespace VarnokGames::BinaryMessaging {

const MessageClass& MessageClass::Of(const BaseMessage& message) {
  // The override comes from the nearest class that declares a type name; when the actual class
  // declared only its record, the two descriptors differ and the actual class has no type name.
  const MessageClass& declared = message.GetMessageClass();
  if (&declared.Record() != &message.GetRecordType()) {
    detail::ThrowNoMessageAttributes(message.GetRecordType().FullName());
  }
  return declared;
}

}  // namespace VarnokGames::BinaryMessaging
