// The unchecked counters of the inventory and the statistics wrap around at the ends of the signed
// 32-bit range exactly as two's-complement arithmetic does on every peer that replays the same
// transactions, rather than overflow (undefined behaviour, which the sanitizer build reports).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "savegame/inventory.h"
#include "savegame/statistics.h"
#include "serialization/serializer.h"

namespace Tamsel::SaveGame::DB {
namespace {

using varnok::balancing::ItemTypes;

constexpr int32_t max = std::numeric_limits<int32_t>::max();
constexpr int32_t min = std::numeric_limits<int32_t>::min();

// A record whose one stored field is the largest signed 32-bit value, as a peer may have written
// it: the counters without a setter start there.
template <class R>
R atTop(const std::string& field) {
  std::vector<uint8_t> bytes = {0x2D, 0x01, static_cast<uint8_t>(field.size())};
  bytes.insert(bytes.end(), field.begin(), field.end());
  bytes.insert(bytes.end(), {0x10, 0xFF, 0xFF, 0xFF, 0x7F});
  return varnok::serialization::Serializer::Deserialize<R>(bytes);
}

TEST(Counters, WrapAroundAsTwosComplement) {
  struct Case {
    std::string label;
    std::function<int32_t()> result;
    int32_t expected;
  };
  const std::vector<Case> cases = {
      {"premium currency added past the top",
       [] {
         InventoryCurrencies c;
         c.AddZuvizUvov(max);
         c.AddZuvizUvov(2);
         return c.ZuvizUvov();
       },
       min + 1},
      {"premium currency used past the bottom",
       [] {
         InventoryCurrencies c;
         c.UseZuvizUvov(max);
         c.UseZuvizUvov(3);
         return c.ZuvizUvov();
       },
       max - 1},
      {"mini-game currency added past the top",
       [] {
         InventoryCurrencies c;
         c.AddMicroChips(max);
         c.AddMicroChips(1);
         return c.MicroChips();
       },
       min},
      {"mini-game currency: using the lowest value",
       [] {
         InventoryCurrencies c;
         c.UseMicroChips(min);
         return c.MicroChips();
       },
       min},
      {"daily deposit past the top",
       [] {
         InventoryCurrencies c;
         c.DepositDailyReward("vip", max);
         c.DepositDailyReward("vip", max);
         return c.GetDepositAmount("vip");
       },
       -2},
      {"total of the deposits past the top",
       [] {
         InventoryCurrencies c;
         c.DepositDailyReward("a", max);
         c.DepositDailyReward("b", 5);
         return c.GetTotalDepositAmount();
       },
       min + 4},
      {"item count past the top",
       [] {
         InventoryItems items;
         items.AddItem(ItemTypes::Honey_1h, max);
         items.AddItem(ItemTypes::Honey_1h, 10);
         return items.GetItemCount(ItemTypes::Honey_1h);
       },
       min + 9},
      {"using a negative number of items past the top",
       [] {
         InventoryItems items;
         items.AddItem(ItemTypes::Honey_1h, max);
         items.UseItem(ItemTypes::Honey_1h, -1);
         return items.GetItemCount(ItemTypes::Honey_1h);
       },
       min},
      {"session count past the top",
       [] {
         auto sessions = atTop<StatisticsSessions>("count");
         sessions.IncCount();
         return sessions.Count();
       },
       min},
      {"play time past the top",
       [] {
         auto sessions = atTop<StatisticsSessions>("playTime");
         sessions.AddPlayTime(2);
         return static_cast<int32_t>(sessions.PlayTime().TotalSeconds());
       },
       min + 1},
      {"popup show count past the top",
       [] {
         auto vip = atTop<StatisticsVip>("showCount");
         vip.IncShowCount();
         return vip.ShowCount();
       },
       min},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result(), c.expected) << c.label;
}

}  // namespace
}  // namespace Tamsel::SaveGame::DB
