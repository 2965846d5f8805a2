/*
 * Measures how readable the texts of the game's screens are by comparing text colours with the
 * colours behind them. The test opens the screens together in one world, collects the text
 * components and asks backgroundsOf for the colours each one may stand on. contrast turns each
 * pair into a ratio through luminance, and pathOf names the offending object in a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/fakes/fake_file_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "settings/dsgvo_manager.h"
#include "ui/consent_screens.h"
#include "ui/floor/new_ship_screen.h"
#include "ui/game_menu_layer.h"
#include "ui/stateful_button.h"
#include "ui/sync_down_offer.h"
#include "ui_fixture.h"

namespace varnok::ui::testing {
namespace {

// The relative luminance and contrast ratio of the Web Content Accessibility Guidelines 2.
double luminance(engine::Color c) {
  // Undoes the sRGB encoding of one channel. For 119, v is about 0.467 and the result about 0.184;
  // channels up to 10 take the straight branch, 11 and above the power curve.
  const auto linear = [](uint8_t channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The order of the arguments does not matter. Equal colours give 1, black on white 1.05 / 0.05 =
// 21; alpha is ignored.
double contrast(engine::Color a, engine::Color b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Contrast, TheRatioMatchesKnownPairs) {
  EXPECT_NEAR(contrast({255, 255, 255, 255}, {0, 0, 0, 255}), 21.0, 1e-9);
  EXPECT_NEAR(contrast({119, 119, 119, 255}, {255, 255, 255, 255}), 4.48, 0.01);
  EXPECT_NEAR(contrast({240, 240, 245, 255}, {242, 176, 60, 255}), 1.67, 0.01)
      << "the white-on-yellow that was too faint";
}

// What a text is drawn on: every look of the button it labels, or else the nearest opaque image
// at or above it.
std::vector<engine::Color> backgroundsOf(const engine::Text& text) {
  // The walk starts at the text's own object. The button is looked up before the image, so a
  // button holding both yields its four looks instead of one colour; translucent images are passed
  // over.
  for (engine::GameObject* object = &text.Object(); object != nullptr; object = object->Parent()) {
    if (const auto* button = object->Get<StatefulButton>()) {
      return {button->enabledImage.color, button->enabledPressedImage.color,
              button->disabledImage.color, button->disabledPressedImage.color};
    }
    if (const auto* image = object->Get<engine::Image>(); image != nullptr && image->color.a == 255) {
      return {image->color};
    }
  }
  return {};
}

std::string pathOf(const engine::GameObject& object) {
  return object.Parent() != nullptr ? pathOf(*object.Parent()) + "/" + object.Name() : object.Name();
}

TEST(Contrast, EveryTextOfTheGamesScreensReadsAtFourAndAHalfToOne) {
  UiFixture f;
  GameMenuLayer layer({.answerByItself = false});
  RegisterBootPrompts(layer);
  for (const char* id : {"NoConnectionScreen", "DatabaseErrorScreen", "StartErrorScreen"}) {
    layer.PushScreen(id, nullptr);
  }
  engine::FakeFileSystem files;
  settings::DSGVOManager_v2 consent(files, "/data");
  const std::vector<ScreenTemplate> screens{
      DSGVOScreenTemplate(false),
      DSGVOManageScreenTemplate(consent, false),
      ConsentBoxTemplate(DSGVOManageScreen_v2::ConfirmDeclinePersonalScreen),
      ConsentBoxTemplate(DSGVOManageScreen_v2::InfoPersonalScreen),
      NewShipScreenTemplate(),
      YesNoBoxTemplate(),
      MakeSyncDownOfferTemplate(),
  };
  for (const auto& screen : screens) f.menu->PushScreen(screen);
  f.host.RunFor(5);
  // Three prompts pushed by id plus seven templates. A screen that failed to open would otherwise
  // drop its texts from the check unnoticed.
  ASSERT_EQ(f.menu->ScreenCount(), 10);

  const auto texts = f.host.GetWorld().FindComponents<engine::Text>();
  // Keeps the loop from passing because hardly any text was found.
  ASSERT_GE(texts.size(), 20u);
  for (const engine::Text* text : texts) {
    const auto backgrounds = backgroundsOf(*text);
    ASSERT_FALSE(backgrounds.empty()) << pathOf(text->Object()) << " is drawn on nothing opaque";
    // A button's label must pass on all four looks, the disabled ones included.
    for (const engine::Color background : backgrounds) {
      EXPECT_GE(contrast(text->color, background), 4.5)
          << pathOf(text->Object()) << " \"" << text->text << "\" on (" << int{background.r} << ", "
          << int{background.g} << ", " << int{background.b} << ")";
    }
  }
}

}  // namespace
}  // namespace varnok::ui::testing
