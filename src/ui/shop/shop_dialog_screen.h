// A dialog of a purchase: a picture, a title and a few lines, a confirm button (left out when the
// dialog only tells) and a close button. Closes with true on confirm; with false on close, a tap
// outside or the back button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/inventory/item_configs.h"
#include "ui/live_ref.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_screens.h"

namespace varnok::ui {

class ShopDialogScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "ShopDialogScreen";
  static constexpr const char* ConfirmButtonId = "ShopDialogConfirm";
  static constexpr const char* CloseButtonId = "ShopDialogClose";
  static constexpr const char* OutsideId = "ShopDialogOutside";

  struct Config : TypedScreenConfig<bool> {
    ItemImage image;
    // Texts as shown (composed in the current language by the caller).
    std::string title;
    std::vector<std::string> lines;
    // Keys of the buttons' captions; no confirm button when empty.
    std::string confirmCaption;
    std::string closeCaption = "Common.Close";
  };

  LiveRef<engine::Image> image;
  LiveRef<engine::Text> title;
  LiveRef<engine::Text> body;
  LiveRef<StatefulButton> confirmButton;
  LiveRef<StatefulButton> closeButton;
  LiveRef<SimpleButton> outside;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;

 protected:
  void onBack() override { answer(false); }

 private:
  void answer(bool confirmed);

  std::shared_ptr<Config> config;
};

ScreenTemplate ShopDialogScreenTemplate();

}  // namespace varnok::ui
