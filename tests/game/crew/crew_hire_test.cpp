// The hire price, the random rolls in their order of draws, the two candidates, booking the
// chosen one, and the checks over the authored configuration.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/event_bus.h"
#include "game/crew/crew_hire.h"
#include "game/crew/crew_transactions.h"
#include "game/tower/tower_messages.h"
#include "memory_game_state.h"
#include "savegame/inventory.h"
#include "savegame/towers.h"

namespace varnok::crewmember {
namespace {

using game::testing::MemoryGameState;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Towers;
using P = CrewMemberPerkTypes;

// Fixed moment handed to the hire as its time, so the stored credit timestamp can be compared
// exactly.
constexpr DateTime at{638'000'000'000'000'000};

// Hands out the draws a test lists, in order; a draw nobody listed fails the test.
class ScriptedRandom final : public IRandomSource {
 public:
  // Value and index draws wait in separate queues. The order within each kind is therefore fixed
  // by the script, but the order between a value and an index draw is not checked.
  ScriptedRandom(std::deque<float> values, std::deque<int32_t> indexes = {})
      : values(std::move(values)), indexes(std::move(indexes)) {}
  // Running out records a failure and returns 0 instead of throwing, so the code under test
  // finishes and the remaining expectations still report.
  float Value() override {
    if (values.empty()) {
      ADD_FAILURE() << "an unexpected draw";
      return 0;
    }
    const float v = values.front();
    values.pop_front();
    return v;
  }
  // Also checks that the scripted index lies below the count asked for, so a script that no longer
  // fits the lists is noticed.
  int32_t Index(int32_t count) override {
    if (indexes.empty()) {
      ADD_FAILURE() << "an unexpected index draw of " << count;
      return 0;
    }
    const int32_t i = indexes.front();
    indexes.pop_front();
    EXPECT_LT(i, count);
    return i;
  }
  // Completes the check on the number of draws: an extra draw fails at once, and a draw that was
  // listed but not made shows up here.
  bool Done() const { return values.empty() && indexes.empty(); }

 private:
  std::deque<float> values;
  std::deque<int32_t> indexes;
};

CrewMemberPerksConfig Pool(std::vector<CrewMemberPerkEntry> entries) { return {std::move(entries)}; }

// Returns a new configuration on each call, so a test can alter its copy freely. The tier chances
// of 0.6, 0.3 and 0.1 give the running sums 0.6, 0.9 and 1 that the scripted tier draws aim at. In
// tier 3, the first pool always takes OfflineIncome, which leaves just the two types with chance 0
// in the second pool.
CrewMemberDropConfig Config() {
  CrewMemberDropConfig config;
  config.costBase = 100;
  config.costFactor = 2;
  config.rarities = {
      {1, 0.6F, {Pool({{P::Income, 1, 0.05F, 0.15F}})}},
      {2, 0.3F,
       {Pool({{P::Income, 0.5F, 0.1F, 0.2F}, {P::Duration, 0.5F, -0.2F, -0.1F}}),
        Pool({{P::Income, 0.5F, 0.1F, 0.2F}, {P::BonusLevel, 0.5F, 1, 3}})}},
      {3, 0.1F,
       {Pool({{P::OfflineIncome, 1, 0.2F, 0.3F}}),
        Pool({{P::OfflineIncome, 1, 0.2F, 0.3F}, {P::ExtraLootChance, 0, 0.1F, 0.1F},
              {P::BonusLevel, 0, 1, 1}})}},
  };
  // The order matters to the scripted draws: index 0 is the human and index 1 the alien.
  config.characters = {CrewMemberCharacterConfig{"human_m", CrewMemberSpecies::Human,
                                                 CrewMemberGender::Male, "p1", "f1"},
                       CrewMemberCharacterConfig{"alien_f", CrewMemberSpecies::Alien,
                                                 CrewMemberGender::Female, "p2", "f2"}};
  // The names end in a space because a letter is appended directly. There is no list for the
  // female alien, which the single-letter name and the sanity check cases rely on.
  config.names = {CrewMemberNamesConfig{CrewMemberSpecies::Human, CrewMemberGender::Male,
                                        {"Bob ", "Tom "}}};
  return config;
}

// The price is costBase × costFactor^(number - 1), so hire 3 costs 100 × 2 × 2 = 400. Hire 0 is
// priced like hire 1.
TEST(CrewDrops, HirePrice) {
  struct Case {
    std::vector<IntDoublePair> exceptions;
    int32_t number;
    double price;
  };
  // An exception replaces the price of its own number alone: with 3 set to 7, hire 4 still costs
  // 100 × 2^3 = 800. Of two exceptions for the same number the first wins, and an exception for
  // hire 1 also covers hire 0.
  const Case cases[] = {
      {{}, 0, 100},         {{}, 1, 100},          {{}, 2, 200},
      {{}, 3, 400},         {{{1, 50}}, 0, 50},    {{{1, 50}}, 1, 50},
      {{{3, 7}, {3, 9}}, 3, 7}, {{{3, 7}}, 4, 800},
  };
  for (const Case& c : cases) {
    CrewMemberDropConfig config = Config();
    config.costExceptions = c.exceptions;
    EXPECT_EQ(config.GetCost(c.number), c.price) << "hire " << c.number;
  }
}

// The tier is the first whose running chance sum reaches the draw, ends included: 0.6 gives tier 1
// and 0.7 tier 2. Each pool then spends one draw on the type and one on the value, min + (max -
// min) × draw. A type already rolled is left out of later pools. For example, in tier 2 a choice
// of 0.75 passes Income's 0.5 and takes Duration, whose value draw of 0.5 gives -0.2 + 0.1 × 0.5 =
// -0.15.
TEST(CrewDrops, TierAndPerkRolls) {
  struct Case {
    const char* name;
    std::deque<float> draws;  // tier, then per pool: choice and value
    int32_t tier;
    // In pool order, since the comparison goes by position.
    RolledPerks perks;
  };
  const Case cases[] = {
      {"the first tier; 0.125 stored as 0.12", {0.6F, 0, 0.75F}, 1, {{P::Income, 0.12F}}},
      {"a draw of 0 takes the first tier", {0, 0, 1}, 1, {{P::Income, 0.15F}}},
      {"past every running sum falls back to the first tier", {1.5F, 0, 0}, 1,
       {{P::Income, 0.05F}}},
      {"second tier, the second pool renormalised over the free types",
       // Income first (0.25 × 1 <= 0.5), 0.1 + 0.1 × 0.5 = 0.15; then only BonusLevel is free:
       // any draw takes it, 1 + 2 × 0.75 = 2.5 rounds to 2.
       {0.7F, 0.25F, 0.5F, 0.01F, 0.75F}, 2, {{P::Income, 0.15F}, {P::BonusLevel, 2}}},
      {"a level perk of 3.5 becomes 4; a negative perk keeps its sign",
       {0.9F, 0.75F, 0.5F, 0.9F, 1}, 2, {{P::Duration, -0.15F}, {P::BonusLevel, 3}}},
      {"remaining types all at chance 0 yield the first remaining", {1, 0, 0.75F, 0.99F, 0}, 3,
       {{P::OfflineIncome, 0.28F}, {P::ExtraLootChance, 0.1F}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRandom random(c.draws);
    // No tier in the configuration has this number, so the check fails if the roll leaves its
    // output parameter unwritten.
    int32_t tier = -1;
    const RolledPerks perks = Config().GenerateRandomPerks(random, tier);
    EXPECT_EQ(tier, c.tier);
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(perks.size(), c.perks.size());
    for (size_t i = 0; i < perks.size(); ++i) {
      EXPECT_EQ(perks[i].first, c.perks[i].first);
      EXPECT_FLOAT_EQ(perks[i].second, c.perks[i].second);
    }
    EXPECT_TRUE(random.Done());
  }
  // Half to even on the hundredths and on whole levels.
  CrewMemberDropConfig exact;
  // Minimum equals maximum, so the value draw has no influence, and 0.375 and 3.5 are exact in
  // binary. They become 0.38 and 4, which plain rounding up would give as well; it is the 2.5 that
  // became 2 in the cases above that tells the two rules apart.
  exact.rarities = {{1, 1, {Pool({{P::Income, 1, 0.375F, 0.375F}}), Pool({{P::BonusLevel, 1, 3.5F, 3.5F}})}}};
  // One draw for the tier, then a choice and a value for each of the two pools.
  ScriptedRandom random({0, 0, 0, 0, 0});
  int32_t tier = 0;
  const RolledPerks rounded = exact.GenerateRandomPerks(random, tier);
  ASSERT_EQ(rounded.size(), 2U);
  EXPECT_FLOAT_EQ(rounded[0].second, 0.38F);
  EXPECT_EQ(rounded[1].second, 4);
}

TEST(CrewDrops, CharacterAndNameRolls) {
  const CrewMemberDropConfig config = Config();
  // Index 1 picks the alien, 0 and 1 pick "Bob " and the letter B, and 25 picks Z. The last name
  // takes a single draw because there is no list to choose from.
  ScriptedRandom random({}, {1, 0, 1, 25});
  EXPECT_EQ(config.GetRandomCharacter(random)->id, "alien_f");
  EXPECT_EQ(config.GenerateRandomName(random, CrewMemberSpecies::Human, CrewMemberGender::Male),
            "Bob B");
  // No list for aliens: a single capital letter.
  EXPECT_EQ(config.GenerateRandomName(random, CrewMemberSpecies::Alien, CrewMemberGender::Female),
            "Z");
  EXPECT_TRUE(random.Done());
  EXPECT_EQ(config.GetCharacterById("human_m")->portrait, "p1");
  // An unknown id gives a null pointer, so callers have to check before using the result.
  EXPECT_EQ(config.GetCharacterById("nobody"), nullptr);
}

// Two sources with the same seed must yield the same candidate, apart from its id.
TEST(CrewDrops, ASeededSourceRepeatsItselfAndStaysInBounds) {
  SeededRandomSource a(7), b(7);
  const auto first = GenerateCandidate(Config(), 100, a);
  const auto second = GenerateCandidate(Config(), 100, b);
  EXPECT_EQ(first.Tier(), second.Tier());
  EXPECT_EQ(first.Name(), second.Name());
  EXPECT_EQ(first.CharacterId(), second.CharacterId());
  EXPECT_FLOAT_EQ(first.GetPerkSortValue(), second.GetPerkSortValue());
  // The id must not depend on the seeded draws, otherwise two members rolled from equal seeds
  // could not be told apart in a crew.
  EXPECT_NE(first.Id(), second.Id());

  std::set<int32_t> indexes;
  // Both bounds are included for Value and Range. The assertions end the test at the first bad
  // draw instead of reporting up to 2000 of them.
  for (int i = 0; i < 2000; ++i) {
    const float v = a.Value();
    ASSERT_GE(v, 0.0F);
    ASSERT_LE(v, 1.0F);
    const float r = a.Range(-0.2F, -0.1F);
    ASSERT_GE(r, -0.2F);
    ASSERT_LE(r, -0.1F);
    indexes.insert(a.Index(3));
  }
  // Comparing the whole set checks two things at once: no index falls outside 0 to 2, and each of
  // the three does occur.
  EXPECT_EQ(indexes, (std::set<int32_t>{0, 1, 2}));
}

TEST(CrewDrops, TheBetterCandidateComesSecondFourTimesInFive) {
  // Draws per candidate: the tier, a choice and a value per pool (tier 3 has two pools, tier 1
  // one), then the character and name indexes; last the swap draw.
  const auto offerWith = [](float swapDraw) {
    // Candidate A uses the first five values (0.95 is tier 3, then two pools) and candidate B the
    // next three (0.1 is tier 1, then one pool). Each takes three indexes: character, name and
    // letter.
    ScriptedRandom random({0.95F, 0, 0, 0.5F, 0, 0.1F, 0, 0, swapDraw}, {0, 0, 0, 0, 0, 0});
    MemoryGameState state;
    // The 100 credits equal the price of a first hire exactly, which is enough.
    auto offer = OfferCrewHire(Config(), state.Get<Towers>(), "Tower_01", 100, random);
    EXPECT_TRUE(random.Done());
    return offer;
  };
  const auto weak = offerWith(0.5F);  // A tier 3, B tier 1: swapped
  ASSERT_TRUE(weak);
  EXPECT_EQ(weak->price, 100);
  EXPECT_EQ(weak->first.Tier(), 1);
  EXPECT_EQ(weak->second.Tier(), 3);
  // The candidates already carry the offered price as their purchase cost.
  EXPECT_EQ(weak->second.PurchaseCost(), 100);
  const auto back = offerWith(0.19F);  // below 0.2: swapped back
  EXPECT_EQ(back->first.Tier(), 3);

  // A tie moves the earlier roll to the second place.
  ScriptedRandom tie({0, 0, 0, 0, 0, 0, 0.5F}, {0, 0, 0, 0, 1, 1});
  MemoryGameState state;
  // Both candidates roll tier 1 with the same perk value, so they tie. The first is named "Bob A"
  // and the second "Tom B"; the draw of 0.5 is not below 0.2, so they are not swapped back.
  const auto offer = OfferCrewHire(Config(), state.Get<Towers>(), "Tower_01", 100, tie);
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->first.Name(), "Tom B");
  EXPECT_EQ(offer->second.Name(), "Bob A");
  // Equal candidates count as better in both directions. The comparison is therefore no strict
  // ordering and does not meet the requirements of std::sort.
  EXPECT_TRUE(isBetter(offer->first, offer->second) && isBetter(offer->second, offer->first));
}

// The price is checked before anything is rolled. With an empty script a single draw would fail
// the test, so a refused offer also leaves the random source where it was.
TEST(CrewDrops, TooFewCreditsRollNothing) {
  ScriptedRandom random({});
  MemoryGameState state;
  EXPECT_FALSE(OfferCrewHire(Config(), state.Get<Towers>(), "Tower_01", 99.5, random));
  EXPECT_TRUE(random.Done());
}

struct Hiring : ::testing::Test {
  MemoryGameState state;
  game::EventBus bus;
  // Copies of the messages, in the order they arrived, so a test can check both their number and
  // their content.
  std::vector<game::FloorUpgradeMessage> heard;
  // Tower, floor, and then the two numbers that GetAssignedCrewMember takes to find the seat.
  const CrewSlot slot{"Tower_01", 1, 0, 0};
  const TowersTowerCrewMember chosen{"Ana X", "alien_f", 2, 100, {{P::Income, 0.1F}}};

  Hiring() {
    bus.AddListener<game::FloorUpgradeMessage>(
        game::EventListener<game::FloorUpgradeMessage>([this](const game::FloorUpgradeMessage& m) {
          heard.push_back(m);
        }));
  }
};

// The new balance is the credits passed in less the price, 1500 - 100 = 1400, and it is stored
// together with the time passed in.
TEST_F(Hiring, TheChoiceIsBookedWithTheBalanceAndTimeOfTheChoice) {
  // Offered at 1000 credits; 500 more were earned while the player chose.
  const auto paid = ConfirmCrewHire(state, &bus, Config(), slot, chosen, 1500, at + TimeSpan::FromSeconds(40));
  ASSERT_TRUE(paid);
  EXPECT_EQ(*paid, 100);
  EXPECT_EQ(state.Get<Inventory>().currencies.Credits(), 1400);
  EXPECT_EQ(state.Get<Inventory>().currencies.CreditsTimestamp(), at + TimeSpan::FromSeconds(40));
  const auto& tower = state.Get<Towers>().TowerLookup().at("Tower_01");
  ASSERT_NE(tower.Crew().GetById(*chosen.Id()), nullptr);
  // Hired into an empty slot: seated at once, and the floor hears of it.
  EXPECT_EQ(tower.FloorLookup().at(1).GetAssignedCrewMember(0, 0), chosen.Id());
  ASSERT_EQ(heard.size(), 1U);
  EXPECT_EQ(heard[0].towerId, "Tower_01");
  EXPECT_EQ(heard[0].floorId, 1);
}

TEST_F(Hiring, SeatingDependsOnTheSlot) {
  const TowersTowerCrewMember other{"Bob A", "human_m", 1, 100, {}};
  // Takes the empty slot at the price of a first hire, which sets up the occupied slot for the
  // next call.
  ASSERT_TRUE(ConfirmCrewHire(state, &bus, Config(), slot, other, 1000, at));
  // The slot is taken by a known member: the next hire joins the crew unseated.
  ASSERT_TRUE(ConfirmCrewHire(state, &bus, Config(), slot, chosen, 1000, at));
  const auto& floor = state.Get<Towers>().TowerLookup().at("Tower_01").FloorLookup().at(1);
  EXPECT_EQ(floor.GetAssignedCrewMember(0, 0), other.Id());
  // The balance passed in is 1000 again, so the result is 800 and not the 700 that would come from
  // the 900 stored by the first hire. The price follows from the crew's size, not from the
  // purchase cost of 100 that the chosen member carries.
  EXPECT_EQ(state.Get<Inventory>().currencies.Credits(), 1000 - 200);  // the second hire costs 200
  // The message belongs to the seating: the second hire was booked without a seat and sent none.
  EXPECT_EQ(heard.size(), 1U);

  // A slot naming an id the crew does not know counts as empty.
  state.Edit<Towers>().GetTower("Tower_01").GetFloor(1).AssignCrewMember(0, 1, "ghost");
  const TowersTowerCrewMember third{"Tom C", "human_m", 1, 400, {}};
  // With two members in the crew the third hire costs 100 × 2 × 2 = 400, which the 1000 credits
  // cover.
  ASSERT_TRUE(ConfirmCrewHire(state, &bus, Config(), {"Tower_01", 1, 0, 1}, third, 1000, at));
  EXPECT_EQ(state.Get<Towers>().TowerLookup().at("Tower_01").FloorLookup().at(1).GetAssignedCrewMember(0, 1),
            third.Id());
}

// The price is checked again at the choice, because the balance may have dropped since the offer.
// A refusal must come before any transaction or message, so that nothing is left half booked.
TEST_F(Hiring, CreditsSpentMeanwhileRefuseTheHire) {
  EXPECT_FALSE(ConfirmCrewHire(state, &bus, Config(), slot, chosen, 99, at));
  EXPECT_TRUE(state.applied.empty());
  EXPECT_TRUE(heard.empty());
}

// Each case alters a new configuration and expects the complete list of messages in order. The
// check goes on after a problem, so one run can report several.
TEST(CrewDrops, SanityCheckMessages) {
  struct Case {
    const char* name;
    // Receives a copy that belongs to this case alone, so changes do not add up from case to case.
    std::function<void(CrewMemberDropConfig&)> change;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"the shipped shape passes", [](CrewMemberDropConfig& c) {
         // Drops the alien, who has no name list. Without this, cases that are not about names
         // would also get the message about the missing list.
         c.characters.pop_back();
       }, {}},
      {"tier chances short of 1", [](CrewMemberDropConfig& c) {
         c.characters.pop_back();
         // The sum becomes 0.6 + 0.3 + 0.09 = 0.99.
         c.rarities[2].chance = 0.09F;
       }, {"Crew Member Drop Chances are not summing up to 100%!"}},
      {"tiers without pools and with a missing pool", [](CrewMemberDropConfig& c) {
         c.characters.pop_back();
         // The chances of both tiers stay as they are, so the sum check remains silent. An empty
         // list of pools and an unset pool give different messages.
         c.rarities[0].perks.clear();
         c.rarities[1].perks[1].reset();
       }, {"Found Crew Member Drop Entry with no perks!", "Found Crew Member Drop Entry with NULL perks!"}},
      {"pool entries", [](CrewMemberDropConfig& c) {
         c.characters.pop_back();
         // The chances still add up to 1, so just the entry checks speak. The messages number
         // entries from 0: entry 1 has no perk type, entry 2 leaves the value range with 1.5 to 2,
         // and entry 3 has its minimum of 3 above its maximum of 2. The level perk's values above
         // 1 are not reported as out of range.
         c.rarities[2].perks[1]->perks = {{P::OfflineIncome, 0.5F, 0.2F, 0.3F}, {P::None, 0.25F, 0, 0},
                                          {P::Income, 0.25F, 1.5F, 2}, {P::BonusLevel, 0, 3, 2}};
       }, {"Crew Member Perk Entry 1 has None-Perk!", "Crew Member Perk 2 Values out of Range!",
           "Cre Member Perk 3 min value greater than max value."}},
      {"pool chances", [](CrewMemberDropConfig& c) {
         c.characters.pop_back();
         // An error of 0.001 is already reported, so the tolerance on the sum is smaller than
         // that.
         c.rarities[0].perks[0]->perks[0].chance = 0.999F;
       }, {"Crew Member Perk Chances are not summing up to 100%!"}},
      {"names and characters", [](CrewMemberDropConfig& c) {
         // The alien stays in this case and causes the message about the missing names. The human
         // has an entry, although an empty one, so it is reported as empty and not as missing.
         c.names = {std::nullopt, CrewMemberNamesConfig{CrewMemberSpecies::Human, CrewMemberGender::Male, {}}};
         c.characters.push_back(std::nullopt);
       }, {"Name List contains NULL!", "Name List contains no names!",
           "Names do not contain entry for Species: Alien and Gender: Female",
           "Character List contains NULL!"}},
      {"empty lists", [](CrewMemberDropConfig& c) {
         // With no characters left there is no species and gender to look up, so each empty list
         // gives just its own message.
         c.names.clear();
         c.characters.clear();
       }, {"Name List is empty!", "Character List is empty!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrewMemberDropConfig config = Config();
    c.change(config);
    std::vector<std::string> messages;
    const bool ok = config.DoSanityCheck([&](const std::string& m) { messages.push_back(m); });
    EXPECT_EQ(messages, c.messages);
    // The return value must agree with the messages: true exactly when none was reported.
    EXPECT_EQ(ok, c.messages.empty());
  }
}

}  // namespace
}  // namespace varnok::crewmember
