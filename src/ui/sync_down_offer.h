// The offer to bring a newer save game down from the server: a closeable screen of the service
// system with a title, a message, an accept button and a close button; a tap beside the panel or
// the back button closes it too, changing nothing.
#pragma once

#include <functional>

#include "ui/message_boxes.h"
#include "ui/screen.h"

namespace varnok::ui {

class NewerSyncScreen final : public CloseableScreen {
 public:
  static constexpr const char* Id = "SyncDownScreen";
  static constexpr const char* AcceptButtonId = "SyncDownAccept";
  static constexpr const char* CloseButtonId = "SyncDownClose";

  LiveRef<StatefulButton> acceptButton;
  // What accepting does: the game takes over the server's state (and leaves this scene).
  std::function<void()> TriggerSyncDown;

  void OnShow(bool firstTime) override;
  void OnHide(bool lastTime) override;

 private:
  int acceptConnection = 0;
};

// The template of the offer; push it with a CloseableScreenConfig for its id.
ScreenTemplate MakeSyncDownOfferTemplate(std::function<void()> triggerSyncDown = {});

}  // namespace varnok::ui
