// The message catalog as one module: every message class client and server exchange, for a
// connection to register at once.
#pragma once

#include "messaging/message_class.h"

namespace VarnokGames::Orbisk::Messages {

// Every message class of the catalog, the abstract AuthenticatedMessage included (registration
// passes over it).
const BinaryMessaging::MessageModule& CatalogModule();

}  // namespace VarnokGames::Orbisk::Messages
