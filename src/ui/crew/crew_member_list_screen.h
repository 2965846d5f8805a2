// The crew list of one seat of one ship: who sits there (tap to resign), the tower's unassigned
// crew to pick from, the picked candidate compared with the occupant (tap to assign), and the
// hire entry that rolls two candidates for the choice screen. Its closed callback gets false.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/balancing/tower_balancing.h"
#include "game/crew/crew_assignment.h"
#include "savegame/towers.h"
#include "ui/crew/crew_member_card.h"
#include "ui/live_ref.h"
#include "ui/screen_config.h"
#include "ui/simple_button.h"
#include "ui/stateful_button.h"
#include "ui/tower/tower_screens.h"
#include "ui/tower/tower_view_services.h"
#include "util/random_source.h"

namespace varnok::ui {

class CrewMemberListScreen final : public TowerScreen {
 public:
  static constexpr const char* Id = "CrewMemberListScreen";
  static constexpr const char* CloseButtonId = "CrewListClose";
  static constexpr const char* OutsideId = "CrewListOutside";
  static constexpr const char* HelpButtonId = "CrewListHelp";
  static constexpr const char* HireButtonId = "CrewHire";
  static constexpr const char* OccupantButtonId = "CrewOccupant";
  static constexpr const char* CandidateButtonId = "CrewCandidate";
  // A row of the list: "0_" + its index.
  static std::string RowButtonId(int index) { return "0_" + std::to_string(index); }

  struct Config : TypedScreenConfig<bool> {
    const balancing::TowerBalancing* balancing = nullptr;
    int32_t floorId = 0;
    int32_t shipIdx = 0;
    int32_t crewIdx = 0;
    TowerViewServices Services;
    // The hire's draws.
    std::shared_ptr<IRandomSource> Random;
    // The help article of the screen; the help button is hidden without it.
    std::function<void()> ShowHelp;
  };

  LiveRef<engine::Text> title;
  CrewMemberCard occupantCard;
  CrewMemberCard candidateCard;
  LiveRef<StatefulButton> occupantButton;
  LiveRef<StatefulButton> candidateButton;
  ObjectRef listContent;
  LiveRef<engine::Text> emptyText;
  LiveRef<engine::Text> hirePrice;
  LiveRef<StatefulButton> hireButton;
  LiveRef<StatefulButton> closeButton;
  LiveRef<StatefulButton> helpButton;
  LiveRef<SimpleButton> outside;

  void Init(const std::shared_ptr<ScreenData>& data) override;
  void OnShow(bool firstTime) override;
  void OnUpdate() override;

  const std::optional<std::string>& SelectedCrewMemberId() const { return selectedCrewMemberId; }
  // The unassigned members the rows show, in list order.
  const std::vector<std::string>& RowIds() const { return rowIds; }
  // The price of the next hire.
  double HirePrice() const;

 protected:
  void onBack() override { close(); }

 private:
  void build();
  void updatePanels();
  void select(int index);
  void assign();
  void resign();
  void hire();
  void close();
  crewmember::CrewSlot slot() const;
  const Tamsel::SaveGame::DB::TowersTower* storedTower() const;
  const Tamsel::SaveGame::DB::TowersTowerCrewMember* occupant() const;

  std::shared_ptr<Config> config;
  std::optional<std::string> selectedCrewMemberId;
  std::vector<std::string> rowIds;
  std::vector<engine::GameObject*> rows;
};

ScreenTemplate CrewMemberListScreenTemplate();

}  // namespace varnok::ui
