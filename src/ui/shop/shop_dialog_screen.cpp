/*
 * Fills and answers a purchase dialog whose widgets are built empty by the template at the end.
 * Init must deliver the config before the first OnShow, which connects the buttons and writes
 * texts, captions and picture into the widgets. Every way out ends in answer, which passes true or
 * false to the config's closed callback.
 */
#include "ui/shop/shop_dialog_screen.h"

#include "engine/ui/ui_rect.h"
#include "localization/localizable_text.h"
#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

namespace loca = com::varnokgames::loca;

constexpr float ButtonY = 160;

}  // namespace

void ShopDialogScreen::Init(const std::shared_ptr<ScreenData>& data) {
  // The cast gives null for null data or data of another type. OnShow then connects and fills
  // nothing, and answer does nothing.
  config = std::dynamic_pointer_cast<Config>(data);
}

void ShopDialogScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  // The handlers are connected on the first show only. Connecting again on a later show would make
  // one tap answer twice.
  if (!firstTime || !config) return;
  if (confirmButton) confirmButton->Clicked.Connect([this](StatefulButton&) { answer(true); });
  if (closeButton) closeButton->Clicked.Connect([this](StatefulButton&) { answer(false); });
  if (outside) outside->Clicked.Connect([this](SimpleButton&) { answer(false); });
  if (image) {
    image->sprite = config->image.sprite;
    image->color = config->image.color;
  }
  if (title) loca::ShowPlain(*title.Get(), config->title);
  if (body) {
    std::string text;
    // The break goes before a line, and only once text holds something: {"A", "B"} becomes "A\nB",
    // while an empty first line adds no break, so {"", "B"} becomes "B".
    for (const std::string& line : config->lines) text += (text.empty() ? "" : "\n") + line;
    loca::ShowPlain(*body.Get(), text);
  }
  const bool confirms = !config->confirmCaption.empty();
  if (confirmButton) {
    confirmButton->Object().SetActive(confirms);
    if (confirms) {
      if (auto* caption = kit::CaptionOf(*confirmButton.Get())) loca::Localize(*caption, config->confirmCaption);
    }
  }
  if (closeButton) {
    // Alone, the close button takes the middle.
    closeButton->Object().Get<engine::UiRect>()->SetAnchoredPosition({confirms ? 100.0f : 0.0f, ButtonY});
    if (auto* caption = kit::CaptionOf(*closeButton.Get())) loca::Localize(*caption, config->closeCaption);
  }
}

void ShopDialogScreen::answer(bool confirmed) {
  if (config) config->CallClosedCallback(confirmed);
}

ScreenTemplate ShopDialogScreenTemplate() {
  return {ShopDialogScreen::Id, ShopDialogScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<ShopDialogScreen>();
            kit::MakeFadingRoot(root, screen);
            // Added before the panel so that it lies behind it and gets only the taps beside it.
            screen.outside = &kit::AddClickCatcher(root, ShopDialogScreen::OutsideId);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {440, 440});
            screen.image = &kit::AddSprite(panel, "Image", "star", {0, -150}, {90, 90}, kit::Accent);
            screen.title = &kit::AddLabel(panel, "Title", "", {0, -78}, {400, 36}, 27);
            screen.body = &kit::AddLabel(panel, "Body", "", {0, 8}, {400, 130}, 19);
            screen.confirmButton =
                &kit::AddButton(panel, ShopDialogScreen::ConfirmButtonId, "", {-100, ButtonY}, {180, 60});
            screen.closeButton =
                &kit::AddButton(panel, ShopDialogScreen::CloseButtonId, "", {100, ButtonY}, {180, 60}, false);
            return screen;
          }};
}

}  // namespace varnok::ui
