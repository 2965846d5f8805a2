// The JSON framing: the wrapper written by concatenation and found by its shape.
#include <gtest/gtest.h>

#include <typeinfo>

#include "messaging/binary_message_serializer.h"
#include "messaging/binary_messaging_exception.h"
#include "messaging/simple_json_serializer.h"
#include "test_messages.h"
#include "test_support.h"
#include "util/base64.h"

namespace VarnokGames::BinaryMessaging::testing {
namespace {

TEST(JsonFraming, WrapsTheBase64OfTheBytesWithTheType) {
  BinaryMessageSerializer serializer;
  AuthLoginMessage login;
  login.userId = "u-1";
  login.password = "pw";
  login.SetMessageId(9);
  const std::string text = serializer.SerializeToJSON(login);
  // Compares the whole text, so a space, another key order or an extra field would fail. The
  // reader accepts just this spacing and order.
  EXPECT_EQ(text, "{\"t\":\"auth\",\"p\":\"" + varnok::EncodeBase64(serializer.Serialize(login)) +
                      "\"}");

  const auto read = serializer.DeserializeFromJSON(text, std::nullopt);
  const auto* typed = dynamic_cast<const AuthLoginMessage*>(read.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->userId, "u-1");
  EXPECT_EQ(typed->password, "pw");
  EXPECT_EQ(typed->MessageId(), 9u);
}

TEST(JsonFraming, FindsTheFirstWrapperOfTheShape) {
  // One input and the type and payload expected from it; nullopt means that no wrapper may be
  // found.
  struct Case {
    std::string text;
    std::optional<std::pair<std::string, std::string>> found;
  };
  // In the fourth text the candidate at position 0 reads the type "{" up to the next quote, but
  // what follows is t and not the payload key, so it fails. The search must resume inside it, at
  // position 6, where the complete wrapper starts. Skipping the failed part would lose that match.
  const Case cases[] = {
      {R"({"t":"auth","p":"QUJD"})", {{"auth", "QUJD"}}},
      {R"(noise {"t":"auth","p":"QUJD"} trailing)", {{"auth", "QUJD"}}},
      {R"({"t":"a","p":"x"}{"t":"b","p":"y"})", {{"a", "x"}}},
      // A candidate that fails does not hide one that starts inside it.
      {R"({"t":"{"t":"a","p":"b"})", {{"a", "b"}}},
      {R"({"t":"a","p":"{"t":"b","p":"c"})", {{"b", "c"}}},
      // The shape allows anything but a quote, backslashes and braces included.
      {R"({"t":"a\b","p":"}{"})", {{"a\\b", "}{"}}},
      {R"({"t":"auth","p":""})", std::nullopt},
      {R"({"t":"","p":"QUJD"})", std::nullopt},
      {R"({"t": "auth","p":"QUJD"})", std::nullopt},
      {R"({"t":"auth", "p":"QUJD"})", std::nullopt},
      {R"({"p":"QUJD","t":"auth"})", std::nullopt},
      {R"({"t":"auth","p":"QUJD")", std::nullopt},
      {"LQMEdHlwZR0EcGluZwdzdWJUeXBlHQRwaW5nBW1zZ0lkDAE=", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, found] : cases) {
    const auto message = SimpleJsonSerializer::Deserialize(text);
    // Asserts that both sides agree on whether there is a wrapper, so the dereferences below are
    // valid once the empty cases have been passed over.
    ASSERT_EQ(message.has_value(), found.has_value()) << text;
    if (!found) continue;
    EXPECT_EQ(message->Type(), found->first) << text;
    EXPECT_EQ(message->PayloadString(), found->second) << text;
  }
}

TEST(JsonFraming, WritesExactlyTheShapeItReads) {
  const JSONMessage message("GameDB", std::vector<uint8_t>{1, 2, 3, 250});
  // Four bytes need padding and 250 yields a plus sign, so the payload holds + and =. Both must
  // pass through the wrapper unchanged.
  EXPECT_EQ(message.PayloadString(), "AQID+g==");
  EXPECT_EQ(message.Payload(), (std::vector<uint8_t>{1, 2, 3, 250}));
  const std::string text = SimpleJsonSerializer::Serialize(message);
  EXPECT_EQ(text, R"({"t":"GameDB","p":"AQID+g=="})");
  const auto read = SimpleJsonSerializer::Deserialize(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Type(), "GameDB");
  EXPECT_EQ(read->Payload(), message.Payload());
}

TEST(JsonFraming, DecodesByTheBytesNotByTheWrapperType) {
  BinaryMessageSerializer serializer;
  PingMessage ping;
  ping.SetMessageId(1);
  const std::string base64 = varnok::EncodeBase64(serializer.Serialize(ping));
  // The wrapper says "auth" while the bytes hold a ping. The result has to be a ping, so the type
  // in the wrapper does not choose the class.
  const auto read = serializer.DeserializeFromJSON(R"({"t":"auth","p":")" + base64 + "\"}",
                                                   std::nullopt);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(typeid(*read), typeid(PingMessage));
  EXPECT_EQ(read->MessageId(), 1u);
}

TEST(JsonFraming, TextsWithoutAWrapperGiveNothing) {
  BinaryMessageSerializer serializer;
  for (const std::string_view text :
       {R"({"t":"auth","p":""})", "LQMEdHlwZR0EcGluZwdzdWJUeXBlHQRwaW5nBW1zZ0lkDAE=", "{}", ""}) {
    // An empty payload counts as no wrapper, because the shape needs at least one character there.
    // The outcome is null and not an exception, unlike a wrapper whose payload is bad.
    EXPECT_EQ(serializer.DeserializeFromJSON(text, std::nullopt), nullptr) << text;
  }
}

TEST(JsonFraming, APayloadThatIsNotBase64IsAnError) {
  BinaryMessageSerializer serializer;
  // The space lies outside the Base64 alphabet, but the wrapper's shape allows it. The text is
  // therefore found first and fails at decoding, with the payload quoted in the error.
  EXPECT_EQ(ErrorOf<BinaryMessagingException>([&] {
              serializer.DeserializeFromJSON(R"({"t":"auth","p":"LQ M="})", std::nullopt);
            }),
            "Couldn't deserialize base64 : LQ M=");
  // This payload is valid Base64, so decoding succeeds and the failure comes from reading the
  // bytes as a message. Callers see a different exception type for that stage.
  EXPECT_THROW(serializer.DeserializeFromJSON(R"({"t":"auth","p":"QUJD"})", std::nullopt),
               varnok::serialization::SerializationException);
}

}  // namespace
}  // namespace VarnokGames::BinaryMessaging::testing
