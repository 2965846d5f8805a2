/*
 * Builds a crew member's card of figure, name, stars and perk rows, and fills it with a member or
 * an empty-slot text. AddCrewMemberCard creates the widgets once and keeps pointers to them in the
 * card; Show may then run repeatedly, and overwrites the old texts and figure colours each time.
 * The number of rows is fixed when the card is built, and perks beyond it are not displayed.
 */
#include "ui/crew/crew_member_card.h"

#include <array>
#include <functional>

#include "ui/screen_kit.h"

namespace varnok::ui {
namespace {

constexpr engine::Color CardColor{44, 58, 100, 255};
constexpr engine::Color UpColor{140, 235, 160, 255};
constexpr engine::Color DownColor{255, 150, 130, 255};
constexpr engine::Color StarColor{242, 200, 90, 255};
constexpr engine::Color EmptyFigure{70, 82, 120, 255};
constexpr float PerkRowHeight = 22;

}  // namespace

engine::Color FigureColor(const std::string& characterId) {
  static constexpr std::array<engine::Color, 6> palette{{{120, 200, 255, 255},
                                                         {250, 170, 110, 255},
                                                         {170, 230, 140, 255},
                                                         {230, 150, 230, 255},
                                                         {250, 220, 120, 255},
                                                         {140, 220, 220, 255}}};
  // The same id gives the same colour throughout a run, but std::hash may differ between runs or
  // platforms, so the colour must not be saved. With six entries, two characters can share one:
  // hashes 8 and 20 both pick index 2.
  return palette[std::hash<std::string>{}(characterId) % palette.size()];
}

void CrewMemberCard::Show(const Tamsel::SaveGame::DB::TowersTowerCrewMember* member,
                          const std::vector<PerkRow>& perks, const std::string& emptyText) {
  const engine::Color figure = member != nullptr ? FigureColor(member->CharacterId().value_or("")) : EmptyFigure;
  if (head) head->color = figure;
  if (body) body->color = figure;
  if (name) name->text = member != nullptr ? member->Name().value_or("") : "";
  if (tier) {
    std::string stars;
    // Testing member in the loop condition keeps Tier() from being called for an empty slot; tier
    // 3 gives three stars, 0 none.
    for (int32_t i = 0; member != nullptr && i < member->Tier(); ++i) stars += "\u2605";
    tier->text = stars;
  }
  if (empty) empty->text = member == nullptr ? emptyText : "";
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows without a perk are blanked and not skipped, or they would keep the texts of the member
    // shown before.
    const bool shown = member != nullptr && i < perks.size();
    auto& row = rows[i];
    if (row.name) row.name->text = shown ? PerkName(perks[i].type) : "";
    if (row.value) row.value->text = shown ? PerkValueText(perks[i].type, perks[i].value) : "";
    if (row.arrow) {
      const IndicatorState arrow = shown ? perks[i].arrow : IndicatorState::None;
      row.arrow->text = arrow == IndicatorState::Up ? "\u25B2" : arrow == IndicatorState::Down ? "\u25BC" : "";
      // DownColor is also set when there is no arrow, where the empty text leaves nothing to
      // colour.
      row.arrow->color = arrow == IndicatorState::Up ? UpColor : DownColor;
    }
  }
}

CrewMemberCard AddCrewMemberCard(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                                 engine::Vec2 size) {
  CrewMemberCard card;
  auto& panel = kit::AddPanel(parent, name, position, size, CardColor);
  card.root = &panel;
  // Positions count from the panel's centre with y growing downwards, so the upper left corner has
  // two negative coordinates.
  const float top = -size.y / 2;
  const float left = -size.x / 2;
  card.body = &kit::AddSprite(panel, "Body", "circle", {left + 50, top + 92}, {70, 52}, EmptyFigure);
  card.head = &kit::AddSprite(panel, "Head", "circle", {left + 50, top + 50}, {44, 44}, EmptyFigure);
  card.name = &kit::AddLabel(panel, "Name", "", {35, top + 40}, {size.x - 110, 28}, 20);
  card.tier = &kit::AddLabel(panel, "Tier", "", {35, top + 70}, {size.x - 110, 24}, 18);
  card.tier->color = StarColor;
  card.empty = &kit::AddLabel(panel, "Empty", "", {0, 20}, {size.x - 30, 60}, 18);
  // A comparison lists the candidate's perks and then the occupant's others: up to six rows.
  for (int i = 0; i < CrewMemberCard::PerkRows; ++i) {
    const float y = top + 134 + PerkRowHeight * static_cast<float>(i);
    // Stops at the first row whose lower edge would leave the panel. At height 240 the first row
    // is centred at -120 + 134 = 14 and ends at 25; the fifth ends at 113, and a sixth would end
    // at 135, past 120.
    if (y + PerkRowHeight / 2 > size.y / 2) break;
    CrewMemberCard::Row row;
    row.name = &kit::AddLabel(panel, "Perk" + std::to_string(i), "", {left + 80, y}, {140, PerkRowHeight}, 15);
    row.name->horizontal = engine::TextAlign::Start;
    row.value = &kit::AddLabel(panel, "Value" + std::to_string(i), "", {size.x / 2 - 70, y}, {80, PerkRowHeight}, 15);
    row.arrow = &kit::AddLabel(panel, "Arrow" + std::to_string(i), "", {size.x / 2 - 20, y}, {24, PerkRowHeight}, 15);
    card.rows.push_back(row);
  }
  return card;
}

}  // namespace varnok::ui
