// The Inventory partition: hand-assembled bytes read and written back unchanged, energy in single
// precision, deposits and item counts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "golden_bytes.h"
#include "savegame/inventory.h"
#include "serialization/serializer.h"

namespace Tamsel::SaveGame::DB {
namespace {

using varnok::DateTime;
using varnok::TimeSpan;
using varnok::balancing::ItemTypes;
using varnok::serialization::Serializer;

// The golden file must hold these exact instants for the credits and the energy. They differ, so a
// mix-up of the two timestamps would show.
constexpr DateTime earlier{0x08DC'0000'0000'0000};
constexpr DateTime later{0x08DC'0000'1000'0000};
const DateTime stored = DateTime::FromUnixSeconds(1'800'000'000);

// The accessor checks and the final byte comparison catch different mistakes: a value read into
// the wrong field can still be written back to the same bytes, and a correct read says nothing
// about how the record is written.
TEST(Inventory, HandAssembledBytesReadIntoEveryRecordAndAreWrittenBackUnchanged) {
  const auto bytes = testing::GoldenBytes("inventory.hex");
  const auto inventory = Serializer::Deserialize<Inventory>(bytes);

  EXPECT_EQ(inventory.currencies.Credits(), 42.0);
  EXPECT_EQ(inventory.currencies.CreditsTimestamp(), earlier);
  EXPECT_EQ(inventory.currencies.ZuvizUvov(), 300);
  EXPECT_EQ(inventory.currencies.MicroChips(), -5);
  EXPECT_EQ(inventory.currencies.EnergyValue(), 2.5f);
  EXPECT_EQ(inventory.currencies.EnergyTimestamp(), later);
  EXPECT_EQ(inventory.currencies.GetDepositAmount("vip"), 10);
  EXPECT_EQ(inventory.items.GetItemCount(ItemTypes::Honey_1h), 3);
  // GetItemCount also returns 0 for a type that has no entry, so the size check below is what
  // shows that a second entry was read.
  EXPECT_EQ(inventory.items.GetItemCount(ItemTypes::Boost_x2_1h), 0);
  EXPECT_EQ(inventory.items.ItemLookup().size(), 2u) << "a type may stay with count 0";
  EXPECT_EQ(inventory.v.Version(), 2u);
  EXPECT_EQ(inventory.v.UpdateToken(), std::nullopt);

  EXPECT_EQ(Serializer::Serialize(inventory), bytes);
}

// SetEnergy drops a value whose time is not later than the record's own, so this relies on the
// stored time lying after the timestamp of a new record.
InventoryCurrencies energyStored(float value) {
  InventoryCurrencies currencies;
  currencies.SetEnergy(value, stored);
  return currencies;
}

// One unit takes 1800 s and regeneration ends at 5. From 2.5, 900 s add 0.5 and give 3.0, with a
// full 1800 s to the next unit; with no time passed, the missing half unit takes 900 s.
TEST(Inventory, EnergyRegeneratesOneUnitPerHalfHourUpToTheCap) {
  struct Case {
    float value;
    double secondsLater;
    float precise;
    int32_t whole;
    // Time until the next whole unit, which is 0 once the energy is at or above the cap because
    // nothing regenerates there.
    double secondsToNext;
  };
  const Case cases[] = {
      {2.5f, 900, 3.0f, 3, 1800},
      {2.5f, 0, 2.5f, 2, 900},
      {0.0f, 1800, 1.0f, 1, 1800},
      {4.5f, 36'000, 5.0f, 5, 0},           // regeneration stops at the cap
      {7.4f, 0, 7.0f, 7, 0},                // above the cap: rounded down, no regeneration
      {7.4f, 1'000'000, 7.0f, 7, 0},
      {5.0f, 5000, 5.0f, 5, 0},
      {1.0f, -600, 1.0f, 1, 1800},          // a clock behind the stored time adds nothing
      // Whole energy beyond the int range is clamped, not converted out of range.
      {2147483520.0f, 0, 2147483520.0f, 2147483520, 0},
      {3.0e9f, 0, 3.0e9f, std::numeric_limits<int32_t>::max(), 0},
      {-3.0e9f, 0, -3.0e9f, std::numeric_limits<int32_t>::min(), 1800},
  };
  for (const auto& c : cases) {
    const auto currencies = energyStored(c.value);
    const DateTime now = stored + TimeSpan::FromSeconds(c.secondsLater);
    EXPECT_FLOAT_EQ(currencies.GetEnergyPrecise(now), c.precise)
        << c.value << " after " << c.secondsLater << " s";
    EXPECT_EQ(currencies.GetEnergy(now), c.whole) << c.value << " after " << c.secondsLater;
    // The wait is derived from a fractional energy value, so it is compared with a tolerance of a
    // hundredth of a second.
    EXPECT_NEAR(currencies.GetTimeToNextEnergy(now).TotalSeconds(), c.secondsToNext, 0.01)
        << c.value << " after " << c.secondsLater;
  }
}

TEST(Inventory, ModifiedEnergyIsRoundedDownOnlyAboveTheCap) {
  struct Case {
    float value;
    float amount;
    float expected;
  };
  const Case cases[] = {
      {2.5f, 1.0f, 3.5f}, {2.5f, 3.0f, 5.0f}, {4.0f, 1.0f, 5.0f},
      {3.0f, 2.5f, 5.0f}, {7.4f, -1.0f, 6.0f}, {2.5f, -2.0f, 0.5f},
  };
  for (const auto& c : cases) {
    // Passing the stored time itself leaves no elapsed time, so regeneration adds nothing to the
    // expected sums.
    EXPECT_FLOAT_EQ(energyStored(c.value).CalculateModifyEnergy(c.amount, stored), c.expected)
        << c.value << " + " << c.amount;
  }
}

TEST(Inventory, AnEnergyValueIsStoredOnlyWithALaterTime) {
  auto currencies = energyStored(3.0f);
  // An earlier time and an equal time are both refused, and a refused call leaves value and
  // timestamp as they were. One second later is enough for the new value to be taken.
  currencies.SetEnergy(1.0f, stored - TimeSpan::FromSeconds(1));
  currencies.SetEnergy(2.0f, stored);
  EXPECT_EQ(currencies.EnergyValue(), 3.0f);
  EXPECT_EQ(currencies.EnergyTimestamp(), stored);
  currencies.SetEnergy(4.0f, stored + TimeSpan::FromSeconds(1));
  EXPECT_EQ(currencies.EnergyValue(), 4.0f);
}

TEST(Inventory, UsingItemsNeverGoesBelowZeroAndIgnoresUnknownTypes) {
  struct Case {
    int32_t count;
    int32_t used;
    int32_t left;
  };
  // Using 5 of 3 leaves 0 rather than -2. The last case also shows that adding a count of 0
  // creates an entry, because the lookup size is still 1.
  const Case cases[] = {{3, 2, 1}, {3, 3, 0}, {3, 5, 0}, {0, 1, 0}};
  for (const auto& c : cases) {
    InventoryItems items;
    items.AddItem(ItemTypes::Boost_x5_7d, c.count);
    items.UseItem(ItemTypes::Boost_x5_7d, c.used);
    EXPECT_EQ(items.GetItemCount(ItemTypes::Boost_x5_7d), c.left) << c.count << " - " << c.used;
    EXPECT_EQ(items.ItemLookup().size(), 1u) << "the entry stays";
  }
  InventoryItems items;
  items.AddItem(ItemTypes::Honey_3h, 2);
  // Only Honey_3h is held here, so using Honey_1h must neither create an entry nor touch the other
  // type.
  items.UseItem(ItemTypes::Honey_1h, 1);
  EXPECT_EQ(items.ItemLookup().size(), 1u) << "no entry for an unknown type";
  EXPECT_EQ(items.GetItemCount(ItemTypes::Honey_1h), 0);
  items.AddItem(ItemTypes::Honey_3h, 4);
  EXPECT_EQ(items.GetItemCount(ItemTypes::Honey_3h), 6);
}

TEST(Inventory, DailyDepositsAddUpUntilWithdrawn) {
  InventoryCurrencies currencies;
  currencies.DepositDailyReward("vip_daily", 10);
  currencies.DepositDailyReward("vip_daily", 5);
  currencies.DepositDailyReward("vip_bonus", 3);
  EXPECT_EQ(currencies.GetDepositAmount("vip_daily"), 15);
  EXPECT_EQ(currencies.GetTotalDepositAmount(), 18);
  // Withdrawing removes the entry instead of setting it to 0: the total falls from 18 to 3, and
  // the lookup ends with vip_bonus alone. An unknown name changes nothing.
  currencies.WithdrawDailyReward("vip_daily");
  EXPECT_EQ(currencies.GetDepositAmount("vip_daily"), 0);
  EXPECT_EQ(currencies.GetTotalDepositAmount(), 3);
  currencies.WithdrawDailyReward("never");
  EXPECT_EQ(currencies.ZuvizUvovDepositLookup().size(), 1u);
}

// Unlike item counts, these balances may go negative: 5 - 8 is stored as -3. A caller that needs
// enough balance has to check it before using the currency.
TEST(Inventory, CurrenciesAreNotBoundsChecked) {
  InventoryCurrencies currencies;
  currencies.AddZuvizUvov(5);
  currencies.UseZuvizUvov(8);
  currencies.AddMicroChips(2);
  currencies.UseMicroChips(1);
  EXPECT_EQ(currencies.ZuvizUvov(), -3);
  EXPECT_EQ(currencies.MicroChips(), 1);
}

}  // namespace
}  // namespace Tamsel::SaveGame::DB
