// The registry: what registration refuses and with which messages, idempotence, clashes with
// their nested error, registration by sending, and whole modules.
#include <gtest/gtest.h>

#include <typeinfo>

#include "messaging/binary_message_serializer.h"
#include "messaging/binary_messaging_exception.h"
#include "messaging/chunked_message.h"
#include "serialization/serializer.h"
#include "test_messages.h"
#include "test_support.h"

namespace VarnokGames::BinaryMessaging::testing {
namespace {

using varnok::serialization::Serializer;

// Checks which classes the registry accepts and which class a pair of names then leads to. Classes
// enter one by one, by being sent, or as a module. The tests look at the result from outside, by
// decoding a header made by RawHeader and comparing the class of the object, or by the text of the
// exception. The last two tests use the attribute cache and the type resolver directly. Names is
// the namespace prefix that class names carry in the error texts.
constexpr std::string_view Names = "VarnokGames::BinaryMessaging::testing::";

// Encodes just the names, without stamping or registering a class, so decoding the result asks the
// registry and changes nothing in it beforehand.
std::vector<uint8_t> RawHeader(std::string type, std::optional<std::string> subType) {
  return Serializer::Serialize(BaseMessage(std::move(type), std::move(subType)));
}

TEST(MessageRegistry, RefusesClassesWithoutTheirOwnTypeName) {
  const std::pair<const MessageClass*, std::string> cases[] = {
      {&MessageClass::Of<PlainRecord>(), "Class " + std::string(Names) + "PlainRecord is not a BaseMessage"},
      {&MessageClass::Of<BaseMessage>(),
       "BinaryMessage has no Message Attributes: VarnokGames::BinaryMessaging::BaseMessage"},
      {&MessageClass::Of<AuthenticatedMessage>(),
       "BinaryMessage has no Message Attributes: " + std::string(Names) + "AuthenticatedMessage"},
      // The base's type name is not inherited.
      {&MessageClass::Of<LoudPingMessage>(),
       "BinaryMessage has no Message Attributes: " + std::string(Names) + "LoudPingMessage"},
  };
  for (const auto& [type, message] : cases) {
    BinaryMessageSerializer serializer;
    // ErrorOf gives an empty text when nothing is thrown, so a class that is wrongly accepted
    // fails the comparison too. An exception of another type is not caught by it and fails the
    // test.
    EXPECT_EQ(ErrorOf<BinaryMessagingException>([&] { serializer.RegisterMessage(*type); }),
              message);
  }
}

TEST(MessageRegistry, SendingRefusesMessagesWithoutTheirOwnTypeName) {
  BinaryMessageSerializer serializer;
  // Names set on the object do not help: the class has to declare them, and BaseMessage declares
  // none.
  BaseMessage plain("ping", "ping");
  EXPECT_EQ(ErrorOf<BinaryMessagingException>([&] { serializer.Serialize(plain); }),
            "BinaryMessage has no Message Attributes: VarnokGames::BinaryMessaging::BaseMessage");
  LoudPingMessage loud;
  EXPECT_EQ(ErrorOf<BinaryMessagingException>([&] { serializer.Serialize(loud); }),
            "BinaryMessage has no Message Attributes: " + std::string(Names) + "LoudPingMessage");
  // The refusal comes before any stamping, so the message is left as it was, without the names of
  // its base PingMessage.
  EXPECT_EQ(loud.Type(), std::nullopt);
}

TEST(MessageRegistry, RegisteringAgainIsSilent) {
  BinaryMessageSerializer serializer;
  EXPECT_NO_THROW(serializer.RegisterMessage<PingMessage>());
  EXPECT_NO_THROW(serializer.RegisterMessage<PingMessage>());
  PingMessage ping;
  // Sending registers the class as well, so this is a third registration of PingMessage.
  EXPECT_NO_THROW(serializer.Serialize(ping));
  // Every serializer already knows ChunkedMessage from the start, so even this first explicit call
  // is a repeat.
  EXPECT_NO_THROW(serializer.RegisterMessage<ChunkedMessage>());
}

// The outer exception names the key, the nested one the two classes. Both orders are tried to show
// that the class registered first wins, whichever it is.
TEST(MessageRegistry, ASecondClassUnderOneKeyFailsWithBothMessages) {
  struct Case {
    const MessageClass* first;
    const MessageClass* second;
    std::string outer;
    std::string inner;
  };
  const Case cases[] = {
      {&MessageClass::Of<PingMessage>(), &MessageClass::Of<OtherPingMessage>(),
       "Exception while registering Message ping::ping",
       "Duplicate Registration for Context: __NULL__ and Message: " + std::string(Names) +
           "OtherPingMessage. Exists: " + std::string(Names) + "PingMessage"},
      {&MessageClass::Of<OtherPingMessage>(), &MessageClass::Of<PingMessage>(),
       "Exception while registering Message ping::ping",
       "Duplicate Registration for Context: __NULL__ and Message: " + std::string(Names) +
           "PingMessage. Exists: " + std::string(Names) + "OtherPingMessage"},
  };
  for (const auto& [first, second, outer, inner] : cases) {
    BinaryMessageSerializer serializer;
    serializer.RegisterMessage(*first);
    try {
      serializer.RegisterMessage(*second);
      ADD_FAILURE() << "no error for " << second->FullName();
    } catch (const BinaryMessagingException& e) {
      EXPECT_EQ(std::string(e.what()), outer);
      // Must be checked before the next line, because rethrowing a null exception_ptr is undefined
      // behaviour.
      ASSERT_TRUE(e.Inner());
      EXPECT_EQ(ErrorOf<BinaryMessagingException>([&] { std::rethrow_exception(e.Inner()); }),
                inner);
    }
    // The first registration stands.
    const auto read = serializer.Deserialize(RawHeader("ping", "ping"), std::nullopt);
    // Comparing addresses works because MessageClass::Of yields the same object for a class each
    // time, whether asked by type or by instance.
    EXPECT_EQ(&MessageClass::Of(*read), first);
  }
}

TEST(MessageRegistry, SendingAMessageRegistersItsClass) {
  BinaryMessageSerializer serializer;
  GetPartitionsMessage get;
  get.SetMessageId(3);
  // The check before sending: without it, the one after could pass on a registration made some
  // other way.
  EXPECT_EQ(typeid(*serializer.Deserialize(RawHeader("GameDB", "Get"), std::nullopt)),
            typeid(BaseMessage));
  // Called only for its side effect, so the bytes are dropped.
  serializer.Serialize(get);
  EXPECT_EQ(typeid(*serializer.Deserialize(RawHeader("GameDB", "Get"), std::nullopt)),
            typeid(GetPartitionsMessage));
  // A clash surfaces when sending, too.
  OtherPingMessage other;
  // Takes the key ping::ping through sending alone. The ping that follows then fails inside
  // Serialize, with the same outer text as an explicit registration.
  serializer.Serialize(other);
  PingMessage ping;
  EXPECT_EQ(ErrorOf<BinaryMessagingException>([&] { serializer.Serialize(ping); }),
            "Exception while registering Message ping::ping");
}

TEST(MessageRegistry, RegistersTheConcreteMessagesOfAModule) {
  // The first three classes would be refused if registered singly: two have no type name and
  // PlainRecord is not a message. As part of a module they are passed over without an error, so a
  // module may list its base classes and plain records.
  const MessageModule module =
      MessageModule::Of<BaseMessage, AuthenticatedMessage, PlainRecord, PingMessage,
                        AuthLoginMessage, GetPartitionsMessage, ErrorMessage>();
  BinaryMessageSerializer serializer;
  ASSERT_NO_THROW(serializer.RegisterMessages(module));
  const std::pair<std::vector<uint8_t>, const std::type_info*> cases[] = {
      {RawHeader("ping", "ping"), &typeid(PingMessage)},
      {RawHeader("auth", "login"), &typeid(AuthLoginMessage)},
      {RawHeader("GameDB", "Get"), &typeid(GetPartitionsMessage)},
      {RawHeader("error", std::nullopt), &typeid(ErrorMessage)},
      {RawHeader("binaryMessage", "chunk"), &typeid(ChunkedMessage)},  // by every serializer
  };
  for (const auto& [bytes, expected] : cases) {
    // Each pair must lead to its own class. ChunkedMessage is not in the module and still
    // resolves.
    EXPECT_EQ(typeid(*serializer.Deserialize(bytes, std::nullopt)), *expected);
  }
}

TEST(MessageRegistry, TheCacheKeepsOneAttributePerClass) {
  MessageAttributeCache cache;
  const BinaryMessageAttribute& first = cache.LookupMessageAttribute(MessageClass::Of<ErrorMessage>());
  EXPECT_EQ(first.type, "error");
  EXPECT_EQ(first.subType, std::nullopt);
  EXPECT_EQ(first.context, std::nullopt);
  // Equal addresses, not just equal contents, show that the second lookup returned the stored
  // attribute.
  EXPECT_EQ(&cache.LookupMessageAttribute(MessageClass::Of<ErrorMessage>()), &first);
  EXPECT_EQ(cache.LookupMessageAttribute(MessageClass::Of<AdminLoginMessage>()).context, "admin");
}

TEST(MessageRegistry, TheResolverKeepsNullsUnderTheNullKey) {
  // The resolver takes the cache as a shared_ptr and reads the attributes of the classes from it.
  auto cache = std::make_shared<MessageAttributeCache>();
  MessageTypeResolver resolver(cache);
  resolver.RegisterMessage(MessageClass::Of<ErrorMessage>());
  resolver.RegisterMessage(MessageClass::Of<AdminLoginMessage>());
  const MessageClass* error = &MessageClass::Of<ErrorMessage>();
  const MessageClass* admin = &MessageClass::Of<AdminLoginMessage>();
  EXPECT_EQ(resolver.ResolveMessageType("error", std::nullopt, std::nullopt), error);
  // The key stands for null, and a text that spells it finds the same entry.
  EXPECT_EQ(resolver.ResolveMessageType("error", "__NULL__", "__NULL__"), error);
  EXPECT_EQ(resolver.ResolveMessageType("auth", "login", "admin"), admin);
  // AdminLoginMessage is known under "admin" only, so asking without a context finds nothing. The
  // resolver reports that with a null pointer, not an exception.
  EXPECT_EQ(resolver.ResolveMessageType("auth", "login", std::nullopt), nullptr);
  EXPECT_EQ(resolver.ResolveMessageType(std::nullopt, std::nullopt, std::nullopt), nullptr);

  // An entry on its own maps contexts to classes and knows nothing of type names. That is why the
  // clash below names only the context and the two classes.
  MessageTypeResolver::Entry entry;
  entry.Register(std::nullopt, *error);
  entry.Register("admin", *admin);
  EXPECT_EQ(entry.Resolve(std::nullopt), error);
  EXPECT_EQ(entry.Resolve("admin"), admin);
  EXPECT_EQ(entry.Resolve("other"), nullptr);
  EXPECT_EQ(ErrorOf<BinaryMessagingException>([&] { entry.Register("admin", *error); }),
            "Duplicate Registration for Context: admin and Message: " + std::string(Names) +
                "ErrorMessage. Exists: " + std::string(Names) + "AdminLoginMessage");
}

}  // namespace
}  // namespace VarnokGames::BinaryMessaging::testing
