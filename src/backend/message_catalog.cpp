/*
 * Lists the message classes of client and server as template arguments of one module, which is
 * built on the first call and shared by later ones. A new message class needs its header included
 * above and its name added to the list below.
 */
#include "backend/message_catalog.h"

#include "backend/admin_messages.h"
#include "backend/auth_messages.h"
#include "backend/config_messages.h"
#include "backend/error_message.h"
#include "backend/game_db_messages.h"
#include "backend/ping_messages.h"
#include "backend/telemetry_messages.h"
#include "messaging/chunked_message.h"

namespace VarnokGames::Orbisk::Messages {

namespace Admin = SharedAdmin::Messages;

const BinaryMessaging::MessageModule& CatalogModule() {
  // A function-local static is initialised once, even when threads race for the first call, and
  // lives until program exit, so the returned reference can be kept while the program runs.
  static const auto module = BinaryMessaging::MessageModule::Of<
      AuthenticatedMessage, AuthRegisterMessage, AuthRegisterResponse, AuthLoginMessage,
      AuthLoginResponse, GameDBApplyTransactionsMessage, GameDBApplyTransactionsResponse,
      GameDBGetMessage, GameDBGetResponse, ConfigGetABGroupMessage, ConfigGetABGroupResponse,
      TelemetryTrackEventsMessage, TelemetryTrackEventsResponse, ErrorMessage,
      BinaryMessaging::ChunkedMessage, PingMessage, PongMessage, LongPingMessage, LongPingResponse,
      Admin::UserGetMessage, Admin::UserGetResponse, Admin::UserImpersonateMessage,
      Admin::UserImpersonateResponse, Admin::GameDBGetLogsMessage, Admin::GameDBGetLogsResponse,
      Admin::DevEnvironmentListMessage, Admin::DevEnvironmentListResponse,
      Admin::DebugCrashServerMessage, Admin::DebugCrashServerResponse,
      Admin::TempFilesCreateUploadTokenMessage, Admin::TempFilesCreateUploadTokenResponse>();
  return module;
}

}  // namespace VarnokGames::Orbisk::Messages
