/*
 * Shows a newly bought ship with a caption and an ok button. The template builds a stage whose
 * view takes its picture from a camera under the same panel; OnShow then fills in the caption from
 * the config. Closing only calls the config's callback, so taking the screen off the stack is left
 * to whoever pushed it.
 */
#include "ui/floor/new_ship_screen.h"

#include "engine/ui/ui_rect.h"
#include "localization/localizable_text.h"
#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

namespace loca = com::varnokgames::loca;

// The keys of the screen's texts.
namespace text {
constexpr const char* Title = "NewShip.Title";
constexpr const char* Joins = "NewShip.Joins";  // ship ##1## joins floor ##2##
constexpr const char* Ok = "NewShip.Ok";
}  // namespace text

constexpr engine::Color ShipColor{120, 200, 255, 255};
constexpr engine::Color FrameColor{242, 176, 60, 255};

}  // namespace

void NewShipScreen::Init(const std::shared_ptr<ScreenData>& data) {
  config = std::dynamic_pointer_cast<Config>(data);
}

void NewShipScreen::OnShow(bool firstTime) {
  TowerScreen::OnShow(firstTime);
  // Ship and floor are fixed for one purchase, so the caption is written once, along with the
  // connection.
  if (!firstTime) return;
  if (okButton) okButton->Clicked.Connect([this](StatefulButton&) { close(); });
  if (caption && config) {
    // The ship index is raised by one for display and the floor id is not: index 0 on floor 3
    // reads as ship 1 joining floor 3.
    loca::Localize(*caption.Get(), text::Joins).SetText(config->ShipIdx + 1, config->FloorId);
  }
}

void NewShipScreen::close() {
  if (config) config->CallClosedCallback();
}

ScreenTemplate NewShipScreenTemplate() {
  return {NewShipScreen::Id, NewShipScreen::Id, [](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<NewShipScreen>();
            kit::MakeFadingRoot(root, screen);
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {440, 400});
            kit::AddLocalizedLabel(panel, "Title", text::Title, {0, -150}, {400, 44}, 32);
            // The ship turns up on its stand through the ship camera's picture.
            auto& camera = root.GetWorld().Create("ShipCamera", &panel).Add<ShipStageCamera>();
            camera.shipColor = ShipColor;
            // The frame is 12 larger than the stage in both directions and shares its centre, so 6
            // units of it show on each side.
            kit::AddSprite(panel, "Frame", "", {0, -35}, {392, 172}, FrameColor);
            auto& stage = root.GetWorld().Create("Ship", &panel);
            stage.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, -35}, {380, 160});
            auto& view = stage.Add<ShipRenderView>();
            // The picture takes no taps of its own.
            view.raycastTarget = false;
            // The view keeps a pointer to the camera; both hang under this panel.
            view.camera = &camera;
            screen.shipView = &view;
            screen.caption = &kit::AddLabel(panel, "Caption", "", {0, 70}, {400, 32}, 22);
            screen.okButton = &kit::AddLocalizedButton(panel, NewShipScreen::OkButtonId, text::Ok, {0, 145}, {200, 60});
            return screen;
          }};
}

}  // namespace varnok::ui
