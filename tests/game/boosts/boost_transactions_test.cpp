// The boost transactions: names, fields and partitions as the server knows them, and what
// applying each one does to the stored boosts and the items.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/boosts/boost_transactions.h"
#include "memory_game_state.h"
#include "wire_interface.h"
#include "savegame/inventory.h"
#include "savegame/towers.h"

namespace Tamsel::SaveGame::Transactions {
namespace {

using DB::Inventory;
using DB::Towers;
using DB::TowersBoostsEntry;
using varnok::DateTime;
using varnok::TimeSpan;
using varnok::balancing::ItemTypes;
using varnok::game::testing::MemoryGameState;
using T = GlobalBoostTypes;

// Fixed reference moment. The times in these tests are offsets from it, so no result depends on
// the real clock.
constexpr DateTime at{638'000'000'000'000'000};
// Takes a double so that fractions of an hour work: 0.5 becomes 1800 seconds.
TimeSpan Hours(double h) { return TimeSpan::FromSeconds(h * 3600); }

// The expected names are spelled out by hand rather than taken from the classes, so a renamed
// transaction or field differs from this list instead of silently following the rename. Just the
// add and extend rows for global boosts name Inventory beside Towers, because they can also take
// items; the per-tower rows have no item fields.
TEST(BoostTransactions, NamesFieldsAndNeededPartitionsAreTheWireInterface) {
  const varnok::game::testing::TransactionInterface rows[] = {
      {&GameDBType::Of<AddGlobalBoostTransaction>(), "AddGlobalBoost", {"Inventory", "Towers"},
       {"type", "startTime", "duration", "itemType", "itemCount"}},
      {&GameDBType::Of<ExtendGlobalBoostTransaction>(), "ExtendGlobalBoost", {"Towers", "Inventory"},
       {"type", "duration", "itemType", "itemCount"}},
      {&GameDBType::Of<ReduceGlobalBoostTransaction>(), "ReduceGlobalBoost", {"Towers"},
       {"type", "duration"}},
      {&GameDBType::Of<RemoveGlobalBoostTransaction>(), "RemoveGlobalBoost", {"Towers"}, {"type"}},
      {&GameDBType::Of<AddTowerBoostTransaction>(), "AddTowerBoost", {"Towers"},
       {"towerId", "type", "startTime", "duration"}},
      {&GameDBType::Of<ReduceTowerBoostTransaction>(), "ReduceTowerBoost", {"Towers"},
       {"towerId", "type", "duration"}},
      {&GameDBType::Of<RemoveTowerBoostTransaction>(), "RemoveTowerBoost", {"Towers"},
       {"towerId", "type"}},
      {&GameDBType::Of<MigrateTowerBoostTransaction>(), "MigrateTowerBoost", {"Towers"},
       {"duration", "time"}},
  };
  for (const auto& row : rows) varnok::game::testing::ExpectWireInterface(row);
}

// Value copy of an entry's two ends. The end is an absolute moment, not a duration, so a case
// shows directly which end a transaction moved. The defaulted comparison also lets two optional
// values be compared in one expectation.
struct Stored {
  DateTime start, end;
  bool operator==(const Stored&) const = default;
};

// Turns a missing entry into nullopt, so that "no entry" and "these times" can be expected through
// the same comparison. An entry shortened to nothing (start equal to end) is still reported as an
// entry, which keeps it apart from a removed one.
std::optional<Stored> GlobalEntry(MemoryGameState& state, T type) {
  const TowersBoostsEntry* entry = state.Get<Towers>().GlobalBoosts().GetBoost(type);
  if (entry == nullptr) return std::nullopt;
  return Stored{entry->StartTime(), entry->EndTime()};
}

// Each case starts from a new state holding 3 items and, if given, one running boost, applies a
// single transaction, then compares both the boost and the item count. Checking both matters
// because the item payment happens even in cases where the boost itself stays unchanged.
TEST(BoostTransactions, AddExtendReduceRemove) {
  struct Case {
    const char* name;
    std::optional<Stored> before;  // the stored Boost_x5_Item
    // A factory rather than a finished object: the transaction is built while its own case runs,
    // so no instance is shared between cases.
    std::function<std::shared_ptr<GameDBTransaction>()> make;
    // nullopt means that no entry may exist afterwards, not that the check is skipped.
    std::optional<Stored> after;
    int itemsLeft;  // of 3 Boost_x5_7d
  };
  // Two hours long, so reducing by 0.5 h leaves the span from 0.5 h to 2 h, while reducing by 7 h
  // stops at the end and leaves start = end = 2 h.
  const Stored running{at, at + Hours(2)};
  const Case cases[] = {
      {"add stores [start, start + duration]", std::nullopt,
       [] { return std::make_shared<AddGlobalBoostTransaction>(T::Boost_x5_Item, at, Hours(3)); },
       Stored{at, at + Hours(3)}, 3},
      {"add pays with its items", std::nullopt,
       [] {
         // Two of the 3 items are taken, which leaves 1. The boost's length comes from the
         // duration argument, not from the item or its count.
         return std::make_shared<AddGlobalBoostTransaction>(T::Boost_x5_Item, at, Hours(3),
                                                            ItemTypes::Boost_x5_7d, 2);
       },
       Stored{at, at + Hours(3)}, 1},
      {"add keeps an entry already there but still takes the items", running,
       [] {
         // Had this been stored, the entry would run from 9 h to 12 h. The expected value is the
         // old span from 0 h to 2 h, so adding neither replaces nor lengthens; lengthening needs
         // the extend transaction. One item is still gone: 3 - 1 = 2.
         return std::make_shared<AddGlobalBoostTransaction>(T::Boost_x5_Item, at + Hours(9),
                                                            Hours(3), ItemTypes::Boost_x5_7d, 1);
       },
       running, 2},
      {"add with more items than held leaves 0", std::nullopt,
       [] {
         // Asking for 5 of 3 items is not refused: the count stops at 0 instead of going negative,
         // and the boost is stored in full.
         return std::make_shared<AddGlobalBoostTransaction>(T::Boost_x5_Item, at, Hours(3),
                                                            ItemTypes::Boost_x5_7d, 5);
       },
       Stored{at, at + Hours(3)}, 0},
      {"extend moves the end", running,
       [] {
         // The start stays and the end goes from 2 h to 3 h.
         return std::make_shared<ExtendGlobalBoostTransaction>(T::Boost_x5_Item, Hours(1),
                                                               ItemTypes::Boost_x5_7d, 1);
       },
       Stored{at, at + Hours(3)}, 2},
      {"extend without an entry only takes the items", std::nullopt,
       [] {
         // Extending does not create an entry, yet the item is spent: 3 - 1 = 2.
         return std::make_shared<ExtendGlobalBoostTransaction>(T::Boost_x5_Item, Hours(1),
                                                               ItemTypes::Boost_x5_7d, 1);
       },
       std::nullopt, 2},
      {"reduce moves the start", running,
       [] { return std::make_shared<ReduceGlobalBoostTransaction>(T::Boost_x5_Item, Hours(0.5)); },
       Stored{at + Hours(0.5), at + Hours(2)}, 3},
      {"reduce never passes the end", running,
       [] { return std::make_shared<ReduceGlobalBoostTransaction>(T::Boost_x5_Item, Hours(7)); },
       Stored{at + Hours(2), at + Hours(2)}, 3},
      {"reduce without an entry", std::nullopt,
       [] { return std::make_shared<ReduceGlobalBoostTransaction>(T::Boost_x5_Item, Hours(1)); },
       std::nullopt, 3},
      {"remove", running,
       [] { return std::make_shared<RemoveGlobalBoostTransaction>(T::Boost_x5_Item); },
       std::nullopt, 3},
      {"remove without an entry", std::nullopt,
       [] { return std::make_shared<RemoveGlobalBoostTransaction>(T::Boost_x5_Item); },
       std::nullopt, 3},
  };
  // The state is created inside the loop so that entries and item counts do not carry over from
  // one case to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryGameState state;
    state.Edit<Inventory>().items.AddItem(ItemTypes::Boost_x5_7d, 3);
    // AddBoost wants a start and a length, so the length is worked out from the stored end.
    if (c.before) {
      state.Edit<Towers>().GlobalBoosts().AddBoost(T::Boost_x5_Item, c.before->start,
                                                   c.before->end - c.before->start);
    }
    // A bystander of another type, present in each case, to show that transactions pick their
    // entry by type.
    state.Edit<Towers>().GlobalBoosts().AddBoost(T::Boost_x2_Ad, at, Hours(1));
    state.ApplyTransaction(c.make());
    EXPECT_EQ(GlobalEntry(state, T::Boost_x5_Item), c.after);
    EXPECT_EQ(state.Get<Inventory>().items.GetItemCount(ItemTypes::Boost_x5_7d), c.itemsLeft);
    // Another type's entry is never touched.
    EXPECT_EQ(GlobalEntry(state, T::Boost_x2_Ad), (Stored{at, at + Hours(1)}));
  }
}

// One state runs through the whole test, so the order of the steps matters: the tower count at the
// end relies on Tower_01 from the setup and Tower_02 from the add step.
TEST(BoostTransactions, PerTowerBoosts) {
  MemoryGameState state;
  // The tower's boost runs from 0 h to 4 h and the global one of the same type from -1 h to 1 h.
  // The spans differ on purpose, so the result shows which of them survived the migration.
  state.Edit<Towers>().GetTower("Tower_01").Boosts().AddBoost(T::Boost_x2_Ad, at, Hours(4));
  state.Edit<Towers>().GlobalBoosts().AddBoost(T::Boost_x2_Ad, at - Hours(1), Hours(2));

  // Migrating keeps the global entry already there but still drops the tower's.
  auto migrate = std::make_shared<MigrateTowerBoostTransaction>();
  // The migration carries just a duration and a time, with neither tower nor type.
  migrate->duration = Hours(4);
  migrate->time = at;
  state.ApplyTransaction(migrate);
  EXPECT_EQ(state.Get<Towers>().TowerLookup().at("Tower_01").Boosts().GetBoost(T::Boost_x2_Ad),
            nullptr);
  // Still -1 h to 1 h: the tower's 4 hours are neither added to the global entry nor put in its
  // place.
  EXPECT_EQ(GlobalEntry(state, T::Boost_x2_Ad), (Stored{at - Hours(1), at + Hours(1)}));

  // Tower_02 is not stored yet; adding a boost creates it, unlike reducing or removing further
  // down.
  auto add = std::make_shared<AddTowerBoostTransaction>();
  add->towerId = "Tower_02";
  add->type = T::Boost_x5_Item;
  add->startTime = at;
  add->duration = Hours(1);
  state.ApplyTransaction(add);
  auto reduce = std::make_shared<ReduceTowerBoostTransaction>();
  reduce->towerId = "Tower_02";
  reduce->type = T::Boost_x5_Item;
  // Longer than the 1 h boost, so the start is held at the end instead of moving past it.
  reduce->duration = Hours(3);
  state.ApplyTransaction(reduce);
  const auto* entry =
      state.Get<Towers>().TowerLookup().at("Tower_02").Boosts().GetBoost(T::Boost_x5_Item);
  ASSERT_NE(entry, nullptr);  // reduced past its end, it stays stored with start = end
  EXPECT_EQ(entry->StartTime(), at + Hours(1));
  EXPECT_EQ(entry->EndTime(), at + Hours(1));

  // Shortening or removing a boost of a tower that is not stored creates no tower.
  auto remove = std::make_shared<RemoveTowerBoostTransaction>();
  remove->towerId = "Tower_09";
  remove->type = T::Boost_x5_Item;
  state.ApplyTransaction(remove);
  // The same object is applied again with its type and 3 h duration kept; just the tower changes,
  // to one that is not stored.
  reduce->towerId = "Tower_09";
  state.ApplyTransaction(reduce);
  EXPECT_FALSE(state.Get<Towers>().TowerLookup().contains("Tower_09"));

  // Without a tower id there is nowhere to apply: refused, nothing changed.
  auto nameless = std::make_shared<AddTowerBoostTransaction>();
  // The tower id is left unset, which has to end in an exception rather than in a tower stored
  // under an empty name.
  EXPECT_THROW(state.ApplyTransaction(nameless), varnok::gamedb::InvalidStateException);
  // Tower_01 and Tower_02. The count also shows that the refused transaction left no tower behind.
  EXPECT_EQ(state.Get<Towers>().TowerLookup().size(), 2U);
}

}  // namespace
}  // namespace Tamsel::SaveGame::Transactions
