// A reference server started in-process on ephemeral loopback ports over a scratch store, with a
// client that speaks the catalog's messages over raw WebSocket frames.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/auth_messages.h"
#include "backend/error_message.h"
#include "backend/game_db_messages.h"
#include "backend/message_catalog.h"
#include "engine/core/clock.h"
#include "messaging/binary_message_serializer.h"
#include "server/reference_server.h"
#include "support/raw_websocket_client.h"
#include "support/scratch_directory.h"
#include "util/base64.h"

namespace varnok::testing {

namespace Messages = VarnokGames::Orbisk::Messages;
using VarnokGames::BinaryMessaging::BaseMessage;

// Few rounds: the tests verify many passwords, and the rounds do not change what is checked.
inline constexpr int TestPasswordRounds = 10;

// Sets up both ends of a server test: a configuration for the server, and a client that turns
// catalog messages into base64 text frames and back. Both listeners ask for port 0, so the system
// picks free ports and a test reads the real ones from the running server. The store file lies
// inside the scratch directory, which therefore has to outlive the server. On the client, Expect
// and ExpectError are layers over Request, and RegisterAndLogIn chains two Expect calls to get the
// token that Upload puts into its message.
inline server::ReferenceServerConfig TestServerConfig(const ScratchDirectory& scratch) {
  server::ReferenceServerConfig config;
  config.listener.live = {"127.0.0.1", 0};
  config.listener.admin = server::Endpoint{"127.0.0.1", 0};
  config.listener.threads = 2;
  config.storeFile = scratch / "server.sqlite";
  config.passwordRounds = TestPasswordRounds;
  return config;
}

// Requests one at a time over one connection, matched by id.
class CatalogClient {
 public:
  explicit CatalogClient(uint16_t port, std::optional<RawTls> tls = std::nullopt)
      : socket("127.0.0.1", port, "/live", std::move(tls)) {
    serializer.RegisterMessages(Messages::CatalogModule());
  }

  // Sends one request and blocks for one frame, so a second request must not start before the
  // first is answered. Ids count up from 1, and the reply has to carry the id just sent. The
  // result is null when no frame arrives or its text is not base64.
  std::unique_ptr<BaseMessage> Request(BaseMessage& request) {
    request.SetMessageId(++lastId);
    socket.SendText(EncodeBase64(serializer.Serialize(request)));
    const std::optional<std::string> text = socket.Receive();
    if (!text) return nullptr;
    auto bytes = DecodeBase64(*text);
    if (!bytes) return nullptr;
    auto reply = serializer.Deserialize(*bytes, std::nullopt);
    EXPECT_EQ(reply->MessageId(), lastId);
    return reply;
  }

  template <class Reply>
  Reply Expect(BaseMessage& request) {
    auto reply = Request(request);
    auto* typed = dynamic_cast<Reply*>(reply.get());
    // The cast gives null both for a reply of another type and for no reply at all. Either is
    // recorded as a test failure without stopping the test, and the caller goes on with a default
    // Reply. If the server answered with an error, its code and text go into the failure message.
    if (typed == nullptr) {
      auto* error = dynamic_cast<Messages::ErrorMessage*>(reply.get());
      ADD_FAILURE() << "unexpected reply"
                    << (error ? " " + std::to_string(error->errorCode) + " " +
                                    error->message.value_or("")
                              : std::string());
      return Reply();
    }
    return *typed;
  }

  Messages::ErrorMessage ExpectError(BaseMessage& request) {
    return Expect<Messages::ErrorMessage>(request);
  }

  // A new account, logged in: its user id, password and token.
  struct Account {
    std::string userId;
    std::string password;
    std::string token;
  };
  Account RegisterAndLogIn(const std::string& vkid = "VK_device") {
    Messages::AuthRegisterMessage registration;
    registration.environment = "live";
    registration.vkid = vkid;
    registration.platform = "Linux";
    registration.abGroup = "A";
    registration.installVersion = "0.1.0";
    const auto registered = Expect<Messages::AuthRegisterResponse>(registration);
    Messages::AuthLoginMessage login;
    login.userId = registered.userId;
    login.password = registered.password;
    // Fields absent from a reply become empty strings below, so a failed registration or login
    // shows up as recorded failures and an empty token, not as a crash.
    const auto loggedIn = Expect<Messages::AuthLoginResponse>(login);
    return {registered.userId.value_or(""), registered.password.value_or(""),
            loggedIn.token.value_or("")};
  }

  RawWebSocketClient& Socket() { return socket; }

 private:
  RawWebSocketClient socket;
  VarnokGames::BinaryMessaging::BinaryMessageSerializer serializer;
  uint64_t lastId = 0;
};

inline Messages::GameDBApplyTransactionsMessage Upload(
    const std::string& token, const std::vector<std::vector<uint8_t>>& items) {
  Messages::GameDBApplyTransactionsMessage upload;
  upload.authToken = token;
  // The items keep their order, which matters because the server replays a batch from front to
  // back.
  for (const auto& item : items) upload.serializedTransactions.emplace_back(item);
  return upload;
}

}  // namespace varnok::testing
