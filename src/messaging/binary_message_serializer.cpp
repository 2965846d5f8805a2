/*
 * Encodes messages with their declared type name stamped in, and decodes them by reading that name
 * first. Sending and receiving share one resolver, so a class registered by either route can be
 * decoded. The JSON functions only wrap and unwrap the same bytes, leaving type selection to the
 * binary path.
 */
#include "messaging/binary_message_serializer.h"

#include "messaging/chunked_message.h"
#include "messaging/simple_json_serializer.h"
#include "serialization/serializer.h"

namespace VarnokGames::BinaryMessaging {

using varnok::serialization::Serializer;

// The resolver is built from the attribute cache, so attributes must stay declared before it in
// the class.
BinaryMessageSerializer::BinaryMessageSerializer()
    : attributes(std::make_shared<MessageAttributeCache>()), resolver(attributes) {
  RegisterMessage<ChunkedMessage>();
}

void BinaryMessageSerializer::RegisterMessage(const MessageClass& type) {
  resolver.RegisterMessage(type);
}

void BinaryMessageSerializer::RegisterMessages(const MessageModule& module) {
  const MessageClass& base = MessageClass::Of<BaseMessage>();
  for (const MessageClass* type : module.Classes()) {
    // Abstract classes cannot be created by decoding, and BaseMessage is already the fallback for
    // unregistered names.
    if (type->IsMessage() && !type->IsAbstract() && type != &base) RegisterMessage(*type);
  }
}

std::vector<uint8_t> BinaryMessageSerializer::Serialize(BaseMessage& message) {
  const MessageClass& type = MessageClass::Of(message);
  // Registering on every send makes a class decodable once one of its messages has gone out.
  RegisterMessage(type);
  const BinaryMessageAttribute& attribute = attributes->LookupMessageAttribute(type);
  // The stamp must precede encoding, because the receiver picks the class from these two fields.
  message.SetType(attribute.type);
  message.SetSubType(attribute.subType);
  return Serializer::Serialize(message);
}

std::unique_ptr<BaseMessage> BinaryMessageSerializer::Deserialize(
    std::span<const uint8_t> bytes, const std::optional<std::string>& context) {
  // Read by field name, the base class takes its three fields and skips all others.
  auto header = Serializer::Deserialize<BaseMessage>(BaseMessage::StaticRecordType(), bytes);
  const MessageClass* type =
      resolver.ResolveMessageType(header->Type(), header->SubType(), context);
  if (!type) return header;
  // The second pass starts again from the full bytes, since the header pass kept only the base
  // fields.
  return Serializer::Deserialize<BaseMessage>(type->Record(), bytes);
}

std::string BinaryMessageSerializer::SerializeToJSON(BaseMessage& message) {
  const std::vector<uint8_t> bytes = Serialize(message);
  // Type() holds a value here because Serialize has just set it.
  return SimpleJsonSerializer::Serialize(JSONMessage(*message.Type(), bytes));
}

std::unique_ptr<BaseMessage> BinaryMessageSerializer::DeserializeFromJSON(
    std::string_view text, const std::optional<std::string>& context) {
  const std::optional<JSONMessage> wrapper = SimpleJsonSerializer::Deserialize(text);
  if (!wrapper) return nullptr;
  return Deserialize(wrapper->Payload(), context);
}

}  // namespace VarnokGames::BinaryMessaging
