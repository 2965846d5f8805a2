// A crew member drawn as a card: figure, name, tier stars and one row per perk with its value and
// its comparison arrow, or the empty state. The detail panels of the crew list and the two
// candidates of the choice screen are such cards.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "savegame/towers.h"
#include "ui/crew/crew_comparison.h"
#include "ui/live_ref.h"

namespace varnok::ui {

struct CrewMemberCard {
  static constexpr int PerkRows = 6;

  struct Row {
    LiveRef<engine::Text> name;
    LiveRef<engine::Text> value;
    LiveRef<engine::Text> arrow;
  };

  ObjectRef root;
  LiveRef<engine::Image> head;
  LiveRef<engine::Image> body;
  LiveRef<engine::Text> name;
  LiveRef<engine::Text> tier;
  LiveRef<engine::Text> empty;
  std::vector<Row> rows;

  // `member` null shows the empty state with `emptyText`.
  void Show(const Tamsel::SaveGame::DB::TowersTowerCrewMember* member, const std::vector<PerkRow>& perks,
            const std::string& emptyText);
};

// A card of `size` centred at `position` in `parent`.
CrewMemberCard AddCrewMemberCard(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                                 engine::Vec2 size);

// The colour of a character's figure, the same for the same character id.
engine::Color FigureColor(const std::string& characterId);

}  // namespace varnok::ui
