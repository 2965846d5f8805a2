/*
 * Switches sub-views on and off by their conditions as a screen shows and hides, and keeps the
 * promotion button connected between those two calls.
 */
#include "ui/conditional_sub_ui.h"

#include "engine/scene/game_object.h"

namespace varnok::ui {

void ConditionalSubUIHelper::HandleOnShow(const ConditionalSubUIList& list) {
  for (auto* sub : list) {
    sub->Object().SetActive(sub->ShouldBeVisible());
    if (sub->Object().ActiveInHierarchy()) sub->OnShow();
  }
}

void ConditionalSubUIHelper::HandleOnHide(const ConditionalSubUIList& list) {
  for (auto* sub : list) {
    sub->OnHide();
    sub->Object().SetActive(sub->ShouldBeVisible());
  }
}

void ConditionalXPromoUI::OnShow() {
  auto* b = button.Get();
  // A non-zero connection means the button is connected already; a second one would open the page
  // twice per click.
  if (b == nullptr || connection != 0) return;
  connection = b->Clicked.Connect([this](StatefulButton&) {
    if (platformName == "Android") {
      urls.OpenUrl(androidURL);
    } else if (platformName == "IPhonePlayer") {
      urls.OpenUrl(iosURL);
    }
  });
}

void ConditionalXPromoUI::OnHide() {
  if (auto* b = button.Get()) b->Clicked.Disconnect(connection);
  connection = 0;
}

}  // namespace varnok::ui
