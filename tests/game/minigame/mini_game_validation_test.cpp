// The rules the mini-game's content must satisfy: every value a formula divides by or counts
// with, the symbol set and the energy entries.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/balancing/validation.h"
#include "minigame_fixture.h"

namespace varnok::balancing {
namespace {

// Runs the validator and turns each violation into "record: message". The order is kept, so the
// expected lists below also fix the order in which the rules report.
std::vector<std::string> messages(const GlobalBalancing& global, const SymbolMatchConfig& symbols,
                                  const std::vector<EnergyShopEntry>& shop) {
  std::vector<Violation> out;
  ValidateMiniGame(global, symbols, shop, out);
  std::vector<std::string> texts;
  for (const auto& v : out) texts.push_back(v.record + ": " + v.message);
  return texts;
}

// Each case breaks one value of a valid example, so the messages can be traced to that value. The
// first case changes nothing and proves that the example passes.
TEST(MiniGameValidation, EachBrokenValueIsReported) {
  using Edit = std::function<void(GlobalMiniGameBalancing&)>;
  struct Case {
    const char* what;
    Edit edit;
    std::vector<std::string> expected;
  };
  // Every comparison with NaN is false, so a rule written as "value <= 0" would let it through.
  // The case expects the same message as for 0, and no second one about the length of the round.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"the example", [](auto&) {}, {}},
      {"a zero minimum match time", [](auto& b) { b.minimumMatchTime = 0; },
       {"global: Mini-game minimumMatchTime must be positive!"}},
      {"a NaN minimum match time", [nan](auto& b) { b.minimumMatchTime = nan; },
       {"global: Mini-game minimumMatchTime must be positive!"}},
      {"a round shorter than one match", [](auto& b) { b.symbolMatchDuration.seconds = 1; },
       {"global: Mini-game round is shorter than its minimumMatchTime!"}},
      {"a round of no length", [](auto& b) { b.symbolMatchDuration.seconds = 0; },
       {"global: Mini-game symbolMatchDuration must be positive!",
        "global: Mini-game round is shorter than its minimumMatchTime!"}},
      {"a zero score per microchip", [](auto& b) { b.scoreForMicrochip = 0; },
       {"global: Mini-game scoreForMicrochip must be positive!"}},
      {"a zero streak time", [](auto& b) { b.streakDuration = 0; },
       {"global: Mini-game streakDuration must be positive!"}},
      {"a negative streak bonus", [](auto& b) { b.scoreForStreak = -1; },
       {"global: Mini-game scores must not be negative!"}},
      {"a negative video factor", [](auto& b) { b.microchipVideoRewardFactor = -0.5f; },
       {"global: Mini-game microchipVideoRewardFactor must be finite and not negative!"}},
  };
  // Eight symbols are the smallest set that passes, so the symbols add no message to the cases.
  minigame::testing::SymbolSet symbols(8);
  symbols.config.name = "symbol_match";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built again for each case, so an edit does not carry over into the next.
    GlobalBalancing global;
    global.name = "global";
    global.miniGame = minigame::testing::ExampleBalancing();
    c.edit(global.miniGame);
    // The one shop entry is valid, which leaves the edited value as the only source of messages.
    EXPECT_EQ(messages(global, symbols.config, {{"energy_1", 1, 5}}), c.expected);
  }
}

TEST(MiniGameValidation, SymbolsAndEnergyEntries) {
  GlobalBalancing global;
  global.name = "global";
  global.miniGame = minigame::testing::ExampleBalancing();

  minigame::testing::SymbolSet seven(7);
  seven.config.name = "symbol_match";
  EXPECT_EQ(messages(global, seven.config, {}),
            std::vector<std::string>{"symbol_match: Symbol match config needs at least 8 different symbols!"});

  minigame::testing::SymbolSet twice(8);
  twice.config.name = "symbol_match";
  // There are still eight symbols but only seven different ids. Both rules report, because the
  // minimum counts different ids and not entries.
  twice.owned[5]->id = "s2";
  EXPECT_EQ(messages(global, twice.config, {}),
            (std::vector<std::string>{"symbol_match: Symbol match config holds the symbol id s2 twice!",
                                      "symbol_match: Symbol match config needs at least 8 different symbols!"}));

  minigame::testing::SymbolSet eight(8);
  eight.config.name = "symbol_match";
  // The first entry is valid. The second repeats its id and the third has an empty one, which
  // gives the same message once for each. The last has a proper id but an energy of 0.
  EXPECT_EQ(messages(global, eight.config,
                     {{"energy_1", 1, 5}, {"energy_1", 2, 5}, {"", 1, 1}, {"energy_0", 0, 3}}),
            (std::vector<std::string>{
                "energy_shop: Energy shop entries need different, non-empty product ids!",
                "energy_shop: Energy shop entries need different, non-empty product ids!",
                "energy_shop: Energy shop entry energy_0 needs a positive energy amount and a cost not below 0!"}));

  // Content without a mini-game record has nothing to check.
  GlobalBalancing none;
  // The seven symbols and the bad shop entry would each be reported next to a mini-game record.
  // Without one, the check ends with no message.
  EXPECT_TRUE(messages(none, seven.config, {{"", 0, -1}}).empty());
  EXPECT_FALSE(none.miniGame.IsUnlocked());
}

}  // namespace
}  // namespace varnok::balancing
