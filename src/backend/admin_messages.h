// The administration and diagnostics pairs. They belong to the server's operators: the client
// decodes them and drops them, and a public endpoint refuses them. Their fields are the server's
// to add when it serves them.
#pragma once

#include "messaging/base_message.h"

namespace VarnokGames::Orbisk::SharedAdmin::Messages {

// Declares request and response pairs as records without fields of their own, so what sets one
// message apart from another is its class and the strings given to VK_BINARY_MESSAGE. Both halves
// of a pair share the first string, and the response's second string is the request's with
// "Response" appended, as in "get" and "getResponse". No member links a response to its request.
class UserGetMessage : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(UserGetMessage, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(UserGetMessage, "user", "get")
};

class UserGetResponse : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(UserGetResponse, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(UserGetResponse, "user", "getResponse")
};

// As declared, the request does not say which user is meant.
class UserImpersonateMessage : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(UserImpersonateMessage, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(UserImpersonateMessage, "user", "impersonate")
};

class UserImpersonateResponse : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(UserImpersonateResponse, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(UserImpersonateResponse, "user", "impersonateResponse")
};

class GameDBGetLogsMessage : public BinaryMessaging::BaseMessage {
  // The strings are spelled separately from the class name and their case differs between pairs:
  // "GetLogs" here, but "get" and "list" elsewhere. Renaming the class leaves them as they are.
  VK_RECORD_DERIVED(GameDBGetLogsMessage, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(GameDBGetLogsMessage, "GameDB", "GetLogs")
};

class GameDBGetLogsResponse : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(GameDBGetLogsResponse, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(GameDBGetLogsResponse, "GameDB", "GetLogsResponse")
};

class DevEnvironmentListMessage : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(DevEnvironmentListMessage, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(DevEnvironmentListMessage, "devEnvironment", "list")
};

class DevEnvironmentListResponse : public BinaryMessaging::BaseMessage {
  // No names follow the base class, so the reader skips whatever fields a payload carries, and a
  // decoded response holds no list. A field added here must be declared as a member and also named
  // in this macro.
  VK_RECORD_DERIVED(DevEnvironmentListResponse, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(DevEnvironmentListResponse, "devEnvironment", "listResponse")
};

// Only data: the class declares no handler, so acting on the message is up to whoever receives it.
class DebugCrashServerMessage : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(DebugCrashServerMessage, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(DebugCrashServerMessage, "debug", "crashServer")
};

class DebugCrashServerResponse : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(DebugCrashServerResponse, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(DebugCrashServerResponse, "debug", "crashServerResponse")
};

class TempFilesCreateUploadTokenMessage : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(TempFilesCreateUploadTokenMessage, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(TempFilesCreateUploadTokenMessage, "TempFiles", "CreateUploadToken")
};

// There is no member for a token, so one sent in the payload would be skipped rather than kept.
class TempFilesCreateUploadTokenResponse : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(TempFilesCreateUploadTokenResponse, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(TempFilesCreateUploadTokenResponse, "TempFiles", "CreateUploadTokenResponse")
};

}  // namespace VarnokGames::Orbisk::SharedAdmin::Messages
