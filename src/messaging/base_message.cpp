/*
 * Returns the base descriptor unless a derived class overrides it.
 */
#include "messaging/base_message.h"

namespace VarnokGames::BinaryMessaging {

const MessageClass& BaseMessage::GetMessageClass() const { return MessageClass::Of<BaseMessage>(); }

}  // namespace VarnokGames::BinaryMessaging
