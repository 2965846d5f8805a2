#include "ui/sync_down_offer.h"

#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"
#include "ui/screen_kit.h"
#include "ui/simple_button.h"

namespace varnok::ui {

ScreenTemplate MakeSyncDownOfferTemplate() {
  return {SyncDownOfferScreen::Id, SyncDownOfferScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<SyncDownOfferScreen>();
            kit::MakeFadingRoot(root, screen);
            // Behind the panel, so that only a tap beside it closes the notice.
            auto& catcher = root.GetWorld().Create("ClickCatcher", &root);
            catcher.Add<engine::UiRect>().SetStretch();
            catcher.Add<engine::Image>(engine::Color{0, 0, 0, 0});
            screen.clickCatcher = &catcher.Add<SimpleButton>("SyncDownClickCatcher");
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, 370});
            kit::AddLocalizedLabel(panel, "Title", "SyncDown.Title", {0, -135}, {420, 50}, 28);
            kit::AddLocalizedLabel(panel, "Message", "SyncDown.Message", {0, -15}, {420, 150}, 20);
            screen.closeButton =
                &kit::AddLocalizedButton(panel, SyncDownOfferScreen::CloseButtonId, "Common.Close", {0, 125}, {380, 56});
            return screen;
          }};
}

}  // namespace varnok::ui
