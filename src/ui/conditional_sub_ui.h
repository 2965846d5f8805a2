// Conditional sub-views: parts of a screen shown only while their authored conditions hold. The
// screens call the helper from their own show and hide hooks.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/url_opener.h"
#include "statemachine/condition_list.h"
#include "ui/live_ref.h"
#include "ui/stateful_button.h"

namespace varnok::ui {

class ConditionalSubUI : public engine::Component {
 public:
  com::varnokgames::statemachine::conditions::ConditionList conditions;

  virtual void OnShow() = 0;
  virtual void OnHide() = 0;
  bool ShouldBeVisible() const { return conditions.Evaluate(); }
};

using ConditionalSubUIList = std::vector<ConditionalSubUI*>;

struct ConditionalSubUIHelper {
  // Activates each sub-view exactly when its conditions hold and shows those now active.
  static void HandleOnShow(const ConditionalSubUIList& list);
  // Hides each, then activates it when its conditions hold.
  static void HandleOnHide(const ConditionalSubUIList& list);
};

// Cross-promotion: a button opening the other game's store page for the running platform.
class ConditionalXPromoUI final : public ConditionalSubUI {
 public:
  ConditionalXPromoUI(engine::UrlOpener& urls, std::string platformName)
      : urls(urls), platformName(std::move(platformName)) {}

  LiveRef<StatefulButton> button;
  std::string androidURL;
  std::string iosURL;

  void OnShow() override;
  void OnHide() override;

 private:
  engine::UrlOpener& urls;
  std::string platformName;  // "Android" or "IPhonePlayer"; elsewhere nothing opens
  int connection = 0;
};

}  // namespace varnok::ui
