// The choice between two hired candidates: A is revealed first and can be taken at once; the
// reroll reveals B, after which either can be taken. A tap outside or the back key skips a reveal
// in progress.
#pragma once

#include <memory>

#include "engine/ui/text.h"
#include "game/balancing/tower_balancing.h"
#include "game/tower/transactions/video_result.h"
#include "savegame/towers.h"
#include "ui/crew/crew_member_card.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_screens.h"

namespace varnok::ui {

class CrewMemberReceivedScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "CrewMemberReceivedScreen";
  static constexpr const char* RerollButtonId = "CrewReroll";
  static constexpr const char* AcceptAButtonId = "CrewAcceptA";
  static constexpr const char* AcceptBButtonId = "CrewAcceptB";
  static constexpr const char* OutsideId = "CrewChoiceOutside";
  // Seconds of the roll and of the reroll.
  static constexpr double RevealSeconds = 1.2;

  enum class State { None = 0, Rolling = 1, SelectOne = 2, Rerolling = 3, SelectTwo = 4 };

  struct Result {
    bool SelectedA = false;
    Tamsel::SaveGame::Transactions::VideoResult VideoResult = Tamsel::SaveGame::Transactions::VideoResult::None;
  };

  struct Config : TypedScreenConfig<Result> {
    const balancing::TowerBalancing* balancing = nullptr;
    Tamsel::SaveGame::DB::TowersTowerCrewMember characterA;
    Tamsel::SaveGame::DB::TowersTowerCrewMember characterB;
    bool isVip = true;
  };

  CrewMemberCard cardA;
  CrewMemberCard cardB;
  LiveRef<engine::Text> hint;
  LiveRef<StatefulButton> rerollButton;
  LiveRef<StatefulButton> acceptAButton;
  LiveRef<StatefulButton> acceptBButton;
  LiveRef<SimpleButton> outside;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;
  void OnUpdate() override;

  State CurrentState() const { return state; }

 protected:
  // Skips a reveal in progress.
  void onBack() override { skip(); }

 private:
  void skip();
  void reroll();
  void accept(bool a);
  void present();

  std::shared_ptr<Config> config;
  State state = State::None;
  double revealLeft = 0;
};

ScreenTemplate CrewMemberReceivedScreenTemplate();

}  // namespace varnok::ui
