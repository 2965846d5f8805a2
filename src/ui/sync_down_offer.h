// The notice that the server holds a newer save game: a closeable screen of the service system
// with a title, a message and a close button; a tap beside the panel or the back button closes it
// too.
#pragma once

#include "ui/message_boxes.h"
#include "ui/screen.h"

namespace varnok::ui {

class SyncDownOfferScreen final : public CloseableScreen {
 public:
  static constexpr const char* Id = "SyncDownScreen";
  static constexpr const char* CloseButtonId = "SyncDownClose";
};

// The template of the notice; push it with a CloseableScreenConfig for its id.
ScreenTemplate MakeSyncDownOfferTemplate();

}  // namespace varnok::ui
