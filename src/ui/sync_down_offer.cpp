/*
 * Offers the sync-down and runs a callback when it is accepted. The template builds the screen and
 * hands it the callback; the first OnShow ties the accept button to it and the last OnHide unties
 * it. The close button and the click catcher are only assigned here, to members the screen
 * inherits.
 */
#include "ui/sync_down_offer.h"

#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"
#include "ui/screen_kit.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"

namespace varnok::ui {

void NewerSyncScreen::OnShow(bool firstTime) {
  CloseableScreen::OnShow(firstTime);
  // Later shows reuse the first connection; a second one would trigger the sync twice per tap.
  if (!firstTime) return;
  if (auto* button = acceptButton.Get()) {
    acceptConnection = button->Clicked.Connect([this](StatefulButton&) {
      // The callback may be empty, as it is by default, and calling an empty std::function throws.
      if (TriggerSyncDown) TriggerSyncDown();
    });
  }
}

void NewerSyncScreen::OnHide(bool lastTime) {
  // Mirrors the first show: a hide that is not the last must keep the connection, because OnShow
  // would not make it again. An id of 0 stands for no connection, and it is reset even if the
  // button is already gone.
  if (lastTime && acceptConnection != 0) {
    if (auto* button = acceptButton.Get()) button->Clicked.Disconnect(acceptConnection);
    acceptConnection = 0;
  }
  CloseableScreen::OnHide(lastTime);
}

ScreenTemplate MakeSyncDownOfferTemplate(std::function<void()> triggerSyncDown) {
  return {NewerSyncScreen::Id, NewerSyncScreen::Id,
          [triggerSyncDown](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<NewerSyncScreen>();
            // The builder holds its own copy of the callback, so each screen it makes gets one,
            // however long after this function returned.
            screen.TriggerSyncDown = triggerSyncDown;
            kit::MakeFadingRoot(root, screen);
            // Behind the panel, so that only a tap beside it closes the offer.
            auto& catcher = root.GetWorld().Create("ClickCatcher", &root);
            catcher.Add<engine::UiRect>().SetStretch();
            catcher.Add<engine::Image>(engine::Color{0, 0, 0, 0});
            screen.clickCatcher = &catcher.Add<SimpleButton>("SyncDownClickCatcher");
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, 420});
            kit::AddLocalizedLabel(panel, "Title", "SyncDown.Title", {0, -160}, {420, 50}, 28);
            kit::AddLocalizedLabel(panel, "Message", "SyncDown.Message", {0, -50}, {420, 150}, 20);
            screen.acceptButton = &kit::AddLocalizedButton(panel, NewerSyncScreen::AcceptButtonId,
                                                           "SyncDown.Accept", {0, 80}, {380, 56});
            screen.closeButton = &kit::AddLocalizedButton(panel, NewerSyncScreen::CloseButtonId,
                                                          "Common.Close", {0, 150}, {380, 56},
                                                          /*accent=*/false);
            return screen;
          }};
}

}  // namespace varnok::ui
