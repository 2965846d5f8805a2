// The items: their classes and durations, the item transactions as the server knows them and what
// applying each does, and using an item from the inventory (a boost started or lengthened, an
// instant-credits payout booked with the credits snapshot).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/boosts/boost_transactions.h"
#include "game/items/item_transactions.h"
#include "game/items/item_shop.h"
#include "game/items/item_types_extension.h"
#include "game/items/item_use.h"
#include "memory_game_state.h"
#include "savegame/inventory.h"
#include "savegame/towers.h"
#include "serialization/serializer.h"
#include "support/hex_bytes.h"
#include "wire_interface.h"

namespace varnok::items {
namespace {

namespace tx = Tamsel::SaveGame::Transactions;
using balancing::CurrencyTypes;
using boosts::GlobalBoostTypes;
using game::testing::MemoryGameState;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Towers;
using varnok::testing::Bytes;
using varnok::testing::Hex;
using varnok::testing::WireText;

constexpr DateTime at{638'000'000'000'000'000};
// Takes fractions, so that half an hour is Hours(0.5), or 1800 seconds.
TimeSpan Hours(double h) { return TimeSpan::FromSeconds(h * 3600); }

// Covers both item classes, the unknown item and a number outside the listed values. The last two
// must come out as class None with a duration of 0, not as an error.
TEST(ItemTypes, ClassesAndDurations) {
  struct Row {
    ItemTypes type;
    ItemClass itemClass;
    double hours;
  };
  const Row rows[] = {
      {ItemTypes::Unknown, ItemClass::None, 0},          {ItemTypes::Boost_x2_1h, ItemClass::Boost, 1},
      {ItemTypes::Boost_x2_12h, ItemClass::Boost, 12},   {ItemTypes::Boost_x5_7d, ItemClass::Boost, 168},
      {ItemTypes::Boost_x10_2h, ItemClass::Boost, 2},    {ItemTypes::Boost_x10_12h, ItemClass::Boost, 12},
      {ItemTypes::Boost_x100_30m, ItemClass::Boost, 0.5}, {ItemTypes::Honey_1h, ItemClass::InstantCredits, 1},
      {ItemTypes::Honey_3h, ItemClass::InstantCredits, 3}, {static_cast<ItemTypes>(99), ItemClass::None, 0},
  };
  for (const Row& row : rows) {
    // Prints the numeric value, which also works for 99, a value without a name.
    SCOPED_TRACE(static_cast<int>(row.type));
    EXPECT_EQ(ItemTypesExtension::Class(row.type), row.itemClass);
    // The two predicates must follow the class: one of them is true for a boost or an
    // instant-credits item, and both are false for None.
    EXPECT_EQ(ItemTypesExtension::IsBoost(row.type), row.itemClass == ItemClass::Boost);
    EXPECT_EQ(ItemTypesExtension::IsInstantCredits(row.type), row.itemClass == ItemClass::InstantCredits);
    EXPECT_EQ(ItemTypesExtension::Duration(row.type), Hours(row.hours));
    // A boost item's boost lasts as long as the item says.
    if (row.itemClass == ItemClass::Boost) {
      // Two separate sources state a boost item's duration, the item types and the boost helper.
      // They have to change together, or the boost that starts would not match the item.
      EXPECT_EQ(boosts::BoostItemHelper::GetBoost(row.type).duration, Hours(row.hours));
    }
  }
}

TEST(ItemTransactions, NamesFieldsAndNeededPartitionsAreTheWireInterface) {
  using gamedb::GameDBType;
  // The rows serve twice: each is checked by itself, and their order is the order expected from
  // ItemTransactionTypes below.
  const game::testing::TransactionInterface rows[] = {
      {&GameDBType::Of<tx::PurchaseItemTransaction>(), "PurchaseItem", {"Inventory"},
       {"itemType", "itemAmount", "currencyType", "cost"}},
      {&GameDBType::Of<tx::PurchaseInstantCreditsTransaction>(), "PurchaseInstantCredits", {"Inventory"},
       {"credits", "creditsBalance", "cost", "time"}},
      {&GameDBType::Of<tx::UseInstantCreditsTransaction>(), "UseInstantCredits", {"Inventory"},
       {"credits", "creditsBalance", "item", "time"}},
  };
  std::vector<const GameDBType*> listed;
  for (const auto& row : rows) {
    game::testing::ExpectWireInterface(row);
    listed.push_back(row.type);
  }
  // Compares addresses, not names, so it relies on Of<T>() returning the same type object each
  // time. A type that is missing, added or moved in the list fails.
  EXPECT_EQ(tx::ItemTransactionTypes(), listed);
}

// Tokens: 2D record, 12 signed 32-bit, 19 double as binary32, 31 enumeration, 1A date-time, 1D string.
TEST(ItemTransactions, BytesAsAPeerWritesThem) {
  // An empty condition is still written in full: a record of two fields, pre and post, each a
  // dictionary with 0 entries.
  const std::string emptyCondition =
      WireText("condition") + "2D 02" + WireText("pre") + "29 00" + WireText("post") + "29 00";
  // An unset date-time is written as eight zero bytes and is not left out.
  const std::string unsetTs = WireText("ts") + "1A 00 00 00 00 00 00 00 00";
  // The count 07 covers the four fields of the transaction plus transactionName, ts and condition,
  // so a new field changes the count as well as the bytes. Numbers are little-endian: 00 D6 83 49
  // is the binary32 0x4983D600, which is 1080000, and the next value, one higher in its second
  // byte, is 1080032.
  const auto golden = Bytes("2D 07" + WireText("credits") + "19 00 D6 83 49" + WireText("creditsBalance") +
                            "19 00 D7 83 49" + WireText("item") + "31 08" + WireText("time") +
                            "1A 00 00 B3 A6 9E A1 DA 08" + WireText("transactionName") + "1D" +
                            WireText("UseInstantCredits") + unsetTs + emptyCondition);
  // The tick value appears in the golden bytes from its lowest byte up: 0x08DAA19EA6B30000 becomes
  // 00 00 B3 A6 9E A1 DA 08. Both credit amounts fit binary32 exactly, which is why the checks
  // after reading can ask for equality although the fields are doubles.
  tx::UseInstantCreditsTransaction built(1080000, 1080032, ItemTypes::Honey_3h, DateTime{0x08DA'A19E'A6B3'0000});
  // Set by hand, because the golden bytes carry the name as an ordinary field.
  built.transactionName = "UseInstantCredits";
  // Compared as hex text, so a failure prints readable bytes.
  EXPECT_EQ(Hex(serialization::Serializer::Serialize(built)), Hex(golden));
  const auto read = serialization::Serializer::Deserialize<tx::UseInstantCreditsTransaction>(golden);
  EXPECT_EQ(read.credits, 1080000);
  EXPECT_EQ(read.creditsBalance, 1080032);
  EXPECT_EQ(read.item, ItemTypes::Honey_3h);
  EXPECT_EQ(read.time, built.time);
}

// The parts of the inventory that an item transaction may touch, gathered into one value. A single
// comparison thus also catches a change to a field the case expects to stay as it was. The
// expected values are given by position, so the order of the fields matters.
struct Wallet {
  int32_t zuvizUvov, microChips, items;
  double credits;
  DateTime creditsTime;
  // Compares the credits exactly, which holds because the cases use whole numbers.
  bool operator==(const Wallet&) const = default;
};

// Counts Honey_1h and no other item, so a case that deals in a different item would need its own
// count here.
Wallet WalletOf(MemoryGameState& state) {
  const auto& inventory = state.Get<Inventory>();
  return {inventory.currencies.ZuvizUvov(), inventory.currencies.MicroChips(),
          inventory.items.GetItemCount(ItemTypes::Honey_1h), inventory.currencies.Credits(),
          inventory.currencies.CreditsTimestamp()};
}

TEST(ItemTransactions, ApplyingTakesTheCurrencyAndBooksTheItemsAndTheSnapshot) {
  // An hour before the time the transactions carry, so a credits time that was overwritten can be
  // told from one that was kept.
  const DateTime before = at - Hours(1);
  struct Case {
    const char* name;
    std::shared_ptr<gamedb::GameDBTransaction> transaction;
    Wallet after;  // from 30 ZuvizUvov, 50 microchips, 2 Honey_1h, 7 credits at `before`
  };
  // The cost is the total for the purchase and not a price per item: 3 items for 30 take 30 and
  // leave 0, while the count goes from 2 to 5. Item purchases leave the credits and their time
  // alone, even with credits as the currency. The two instant-credits cases store 507, the 7 held
  // before plus 500, together with the new time.
  const Case cases[] = {
      {"an item for ZuvizUvov, exactly the balance",
       std::make_shared<tx::PurchaseItemTransaction>(ItemTypes::Honey_1h, 3, CurrencyTypes::ZuvizUvov, 30),
       {0, 50, 5, 7, before}},
      {"an item for microchips",
       std::make_shared<tx::PurchaseItemTransaction>(ItemTypes::Honey_1h, 1, CurrencyTypes::Microchips, 20),
       {30, 30, 3, 7, before}},
      {"credits as the currency take nothing",
       std::make_shared<tx::PurchaseItemTransaction>(ItemTypes::Honey_1h, 1, CurrencyTypes::Credits, 20),
       {30, 50, 3, 7, before}},
      {"energy as the currency takes nothing",
       std::make_shared<tx::PurchaseItemTransaction>(ItemTypes::Honey_1h, 1, CurrencyTypes::Energy, 20),
       {30, 50, 3, 7, before}},
      {"instant credits for ZuvizUvov",
       std::make_shared<tx::PurchaseInstantCreditsTransaction>(500, 507, 12, at), {18, 50, 2, 507, at}},
      {"an instant-credits item used", std::make_shared<tx::UseInstantCreditsTransaction>(500, 507, ItemTypes::Honey_1h, at),
       {30, 50, 1, 507, at}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state for each case, so the starting amounts are the same and no case depends on the
    // one before.
    MemoryGameState state;
    auto& inventory = state.Edit<Inventory>();
    inventory.currencies.AddZuvizUvov(30);
    inventory.currencies.AddMicroChips(50);
    inventory.currencies.SetCredits(7, before);
    inventory.items.AddItem(ItemTypes::Honey_1h, 2);
    state.ApplyTransaction(c.transaction);
    EXPECT_EQ(WalletOf(state), c.after);
  }
}

// Two edges of using up items: the item was never held, or more are used than are there. Neither
// fails.
TEST(ItemTransactions, UsingAnItemNeverHeldCreatesNoEntryAndNeverGoesBelowZero) {
  MemoryGameState state;
  state.ApplyTransaction(std::make_shared<tx::UseInstantCreditsTransaction>(5, 5, ItemTypes::Honey_3h, at));
  // A lookup by key, because GetItemCount alone could not tell a missing entry from a stored 0.
  EXPECT_FALSE(state.Get<Inventory>().items.ItemLookup().contains(ItemTypes::Honey_3h));

  state.Edit<Inventory>().items.AddItem(ItemTypes::Honey_3h, 2);
  // Using 3 of 2 ends at 0 and not at -1.
  state.Edit<Inventory>().items.UseItem(ItemTypes::Honey_3h, 3);
  EXPECT_EQ(state.Get<Inventory>().items.GetItemCount(ItemTypes::Honey_3h), 0);
  EXPECT_TRUE(state.Get<Inventory>().items.ItemLookup().contains(ItemTypes::Honey_3h)) << "a 0 stays stored";
}

// Members are built in the order of declaration. The boost manager is given the state and the
// premium manager and reads the clock through this, so those three have to stay declared above it.
struct Inventories : ::testing::Test {
  MemoryGameState state;
  boosts::PremiumBoostManager premium;
  DateTime now = at;
  // The clock function reads the member now each time it is called, so a test moves time by
  // assigning to now.
  boosts::GlobalBoostManager boosts{state, premium, [this] { return now; }};
  game::CurrencyManager currency;

  // Built again for each call, so it carries the value of now at that moment. After moving the
  // clock, call Use() again and do not keep an older one.
  ItemUse Use() { return {state, currency, boosts, now}; }
  int32_t Count(ItemTypes item) { return state.Get<Inventory>().items.GetItemCount(item); }
  // Gives a pointer because there may be no entry, so a test checks it for null before reading the
  // times.
  const Tamsel::SaveGame::DB::TowersBoostsEntry* Entry(GlobalBoostTypes type) {
    return state.Get<Towers>().GlobalBoosts().GetBoost(type);
  }
};

// The second item extends from the end of the running boost and not from the moment of use: the
// end at 1 hour plus 12 gives 13 hours, where counting from the half hour would give 12.5. The
// start stays where it was.
TEST_F(Inventories, ABoostItemStartsItsBoostThenExtendsItAndTheCountReachesZero) {
  state.Edit<Inventory>().items.AddItem(ItemTypes::Boost_x2_1h, 1);
  state.Edit<Inventory>().items.AddItem(ItemTypes::Boost_x2_12h, 1);

  ASSERT_TRUE(UseBoostItem(Use(), ItemTypes::Boost_x2_1h));
  ASSERT_NE(Entry(GlobalBoostTypes::Boost_x2_Item), nullptr);
  EXPECT_EQ(Entry(GlobalBoostTypes::Boost_x2_Item)->StartTime(), at);
  EXPECT_EQ(Entry(GlobalBoostTypes::Boost_x2_Item)->EndTime(), at + Hours(1));
  EXPECT_EQ(Count(ItemTypes::Boost_x2_1h), 0);
  // The type of the last booked transaction tells starting from extending, which the entry's times
  // alone would not show.
  EXPECT_NE(dynamic_cast<const tx::AddGlobalBoostTransaction*>(state.applied.back().get()), nullptr);

  // Half an hour later the 12-hour item of the same boost lengthens the running one.
  now = at + Hours(0.5);
  ASSERT_TRUE(UseBoostItem(Use(), ItemTypes::Boost_x2_12h));
  EXPECT_NE(dynamic_cast<const tx::ExtendGlobalBoostTransaction*>(state.applied.back().get()), nullptr);
  EXPECT_EQ(Entry(GlobalBoostTypes::Boost_x2_Item)->StartTime(), at);
  EXPECT_EQ(Entry(GlobalBoostTypes::Boost_x2_Item)->EndTime(), at + Hours(13));
  EXPECT_EQ(Count(ItemTypes::Boost_x2_12h), 0);
  // Reads the factor through the manager with both items used: the factor stays 2, only the time
  // has grown.
  EXPECT_FLOAT_EQ(boosts.CreditsBoost.ItemBoostFactor(), 2) << "one boost type never stacks";

  // None left: nothing is booked.
  const size_t booked = state.applied.size();
  // Two ways of having none: the x2 item has been used up, and the x5 item was never held. Both
  // return false.
  EXPECT_FALSE(UseBoostItem(Use(), ItemTypes::Boost_x2_12h));
  EXPECT_FALSE(UseBoostItem(Use(), ItemTypes::Boost_x5_7d));
  // An unchanged number of bookings shows that the refusals stop before the save game is touched.
  EXPECT_EQ(state.applied.size(), booked);
  EXPECT_EQ(Entry(GlobalBoostTypes::Boost_x2_Item)->EndTime(), at + Hours(13));
}

TEST_F(Inventories, AnInstantCreditsItemPaysItsStretchOfIncomeWithTheSnapshot) {
  // The payout is the item's duration in seconds times the income per second: 3 x 3600 x 100 =
  // 1080000, and 3600 x 2.5 = 9000 for one hour.
  EXPECT_DOUBLE_EQ(InstantCreditsAmount(ItemTypes::Honey_3h, 100), 1080000);
  EXPECT_DOUBLE_EQ(InstantCreditsAmount(ItemTypes::Honey_1h, 2.5), 9000);
  EXPECT_EQ(InstantCreditsAmount(ItemTypes::Boost_x2_1h, 100), 0) << "a boost item pays no credits";

  state.Edit<Inventory>().items.AddItem(ItemTypes::Honey_3h, 2);
  // Sets only the running balance in the currency manager. The stored snapshot is separate and
  // gets its value from the booking: 250 + 1080000 = 1080250.
  currency.SetCredits(250);
  int changes = 0;
  // Connected after the starting balance is set, so the counter sees the payout alone and must end
  // at 1.
  currency.CreditsChanged.Connect([&] { ++changes; });
  ASSERT_TRUE(UseInstantCreditsItem(Use(), ItemTypes::Honey_3h, 1080000));
  EXPECT_EQ(currency.Credits(), 1080250);
  EXPECT_EQ(changes, 1);
  const auto& inventory = state.Get<Inventory>();
  EXPECT_EQ(inventory.currencies.Credits(), 1080250) << "the snapshot holds the balance with the payout";
  EXPECT_EQ(inventory.currencies.CreditsTimestamp(), at);
  EXPECT_EQ(Count(ItemTypes::Honey_3h), 1);

  // The amount paid is the one the caller passes, not one worked out again from the item: here 10,
  // taking the balance to 1080260.
  ASSERT_TRUE(UseInstantCreditsItem(Use(), ItemTypes::Honey_3h, 10));
  EXPECT_EQ(Count(ItemTypes::Honey_3h), 0);
  EXPECT_FALSE(UseInstantCreditsItem(Use(), ItemTypes::Honey_3h, 10)) << "none left";
  EXPECT_FALSE(UseInstantCreditsItem(Use(), ItemTypes::Boost_x2_1h, 10)) << "not an instant-credits item";
  EXPECT_EQ(currency.Credits(), 1080260);
  // Two uses succeeded and two were refused, and only the first two reached the save game.
  EXPECT_EQ(state.applied.size(), 2u);
}

// A save game whose every booking fails.
class RefusingState final : public Tamsel::SaveGame::IGameState {
 public:
  // Reads go through to the inner state, so the item is found there and the use gets as far as the
  // booking.
  const gamedb::GameDBPartition& Partition(const gamedb::GameDBType& type) override { return inner.Partition(type); }
  // Throws before touching the inner state, so any change seen afterwards would have to come from
  // the caller.
  void ApplyTransaction(std::shared_ptr<gamedb::GameDBTransaction>) override {
    throw std::runtime_error("disk full");
  }
  MemoryGameState inner;
};

TEST(InstantCredits, AFailedBookingPaysNothing) {
  RefusingState state;
  state.inner.Edit<Inventory>().items.AddItem(ItemTypes::Honey_1h, 1);
  boosts::PremiumBoostManager premium;
  boosts::GlobalBoostManager boosts{state, premium, [] { return at; }};
  game::CurrencyManager currency;
  currency.SetCredits(40);
  // The exception must reach the caller and not turn into a plain false. The balance of 40 and the
  // item count of 1 after it show that a payout needs a successful booking; otherwise a player
  // could be paid and still hold the item.
  EXPECT_THROW(UseInstantCreditsItem({state, currency, boosts, at}, ItemTypes::Honey_1h, 900), std::runtime_error);
  EXPECT_EQ(currency.Credits(), 40);
  EXPECT_EQ(state.inner.Get<Inventory>().items.GetItemCount(ItemTypes::Honey_1h), 1);
}

}  // namespace
}  // namespace varnok::items

namespace varnok::items {
namespace {

TEST(ItemShop, BuyingTakesThePriceOnlyWhileTheBalanceReachesIt) {
  MemoryGameState state;
  game::CurrencyManager currency;
  state.Edit<Inventory>().currencies.AddZuvizUvov(30);
  state.Edit<Inventory>().currencies.AddMicroChips(12);
  // The arguments are the balance and then the price. The result is what is still needed, never
  // below 0. The last call has a true difference of 4'000'000'000, which does not fit 32 bits, so
  // the subtraction must not be done in 32 bits.
  EXPECT_EQ(MissingAmount(20, 30), 10);
  EXPECT_EQ(MissingAmount(30, 30), 0);
  EXPECT_EQ(MissingAmount(2'000'000'000, -2'000'000'000), 0);
  EXPECT_EQ(MissingAmount(-2'000'000'000, 2'000'000'000), 2'147'483'647) << "clamped, never wrapped";

  EXPECT_FALSE(BuyItem(state, ItemTypes::Honey_1h, 1, CurrencyTypes::Microchips, 13));
  // Refused even at a price of 0, so the currency is what decides here and not the balance.
  EXPECT_FALSE(BuyItem(state, ItemTypes::Honey_1h, 1, CurrencyTypes::Credits, 0)) << "no shop currency";
  EXPECT_TRUE(state.applied.empty());
  // 12 held and a price of 12: a balance equal to the price is enough, where 13 was refused above.
  ASSERT_TRUE(BuyItem(state, ItemTypes::Honey_1h, 1, CurrencyTypes::Microchips, 12));
  // Exactly the price buys and leaves 0; a second purchase then fails.
  ASSERT_TRUE(BuyItem(state, ItemTypes::Boost_x2_1h, 2, CurrencyTypes::ZuvizUvov, 30));
  EXPECT_FALSE(BuyItem(state, ItemTypes::Boost_x2_1h, 2, CurrencyTypes::ZuvizUvov, 30));
  // This reference is read again after the later bookings, so the test relies on the partition
  // staying in place while it changes.
  const auto& inventory = state.Get<Inventory>();
  EXPECT_EQ(inventory.currencies.ZuvizUvov(), 0);
  EXPECT_EQ(inventory.currencies.MicroChips(), 0);
  EXPECT_EQ(inventory.items.GetItemCount(ItemTypes::Honey_1h), 1);
  EXPECT_EQ(inventory.items.GetItemCount(ItemTypes::Boost_x2_1h), 2);
  EXPECT_EQ(state.applied.size(), 2u);

  // The purchase above left 0 ZuvizUvov, so even a price of 1 is refused and the running credits
  // stay at 0.
  EXPECT_FALSE(BuyInstantCredits(state, currency, 5000, 1, at));
  EXPECT_EQ(currency.Credits(), 0);
  state.Edit<Inventory>().currencies.AddZuvizUvov(15);
  currency.SetCredits(20);
  ASSERT_TRUE(BuyInstantCredits(state, currency, 5000, 15, at));
  // 20 + 5000, first in the running balance and then in the stored snapshot. The two must agree
  // after a purchase.
  EXPECT_EQ(currency.Credits(), 5020);
  EXPECT_EQ(inventory.currencies.Credits(), 5020);
  EXPECT_EQ(inventory.currencies.CreditsTimestamp(), at);
  EXPECT_EQ(inventory.currencies.ZuvizUvov(), 0);
}

}  // namespace
}  // namespace varnok::items
