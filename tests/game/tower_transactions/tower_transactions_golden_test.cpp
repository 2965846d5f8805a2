// Tower transactions as an independent peer writes them: bytes assembled by hand from the field
// tables and the token format read into the expected values and are written back unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "game/tower/transactions/tower_transactions.h"
#include "serialization/serializer.h"
#include "support/hex_bytes.h"

namespace Tamsel::SaveGame::Transactions {
namespace {

using varnok::DateTime;
using varnok::TimeSpan;
using varnok::serialization::Serializer;
using varnok::testing::Bytes;
using varnok::testing::Hex;
using varnok::testing::WireText;




// Tokens: 2D record, 29 dictionary, 21 array, 31 enumeration, 12 signed 32-bit, 19 double as
// binary32, 18 double, 17 binary32, 1A date-time, 36 time span, 1D string, 0C unsigned 64-bit.
constexpr int64_t timestampTicks = 0x08DA'A19E'A6B3'0000;
// After the token come the eight bytes of the tick count, lowest byte first: 0x08DAA19EA6B30000
// ends in 0000, so the bytes start with 00 00 and close with DA 08.
const std::string timestamp = "1A 00 00 B3 A6 9E A1 DA 08";
// This is 100,000,000 ticks after timestampTicks, or 10 seconds at the 36,000,000,000 ticks to the
// hour used below. Two different times let a mix-up of timestamp and ts show.
constexpr int64_t acceptedTicks = 0x08DA'A19E'ACA8'E100;
const std::string accepted = "1A 00 E1 A8 AC 9E A1 DA 08";
// A record of two fields, each a dictionary with a count of zero: a transaction without conditions
// still writes both.
const std::string emptyCondition =
    WireText("condition") + "2D 02" + WireText("pre") + "29 00" + WireText("post") + "29 00";

// The golden bytes are checked along two paths: the value read from them, and one built through
// constructor and setters. The first alone would miss a setter that fills the wrong field, the
// second a read that loses something.
template <class T>
void ExpectWrittenBackUnchanged(const std::vector<uint8_t>& golden, const T& read,
                                const T& built) {
  EXPECT_EQ(Hex(Serializer::Serialize(read)), Hex(golden));
  EXPECT_EQ(Hex(Serializer::Serialize(built)), Hex(golden));
}

// The count in 2D 09 covers six fields of its own, then transactionName, ts and condition. 1500
// and 250.5 fit binary32 exactly and take four bytes each: 00 80 BB 44 is 0x44BB8000, or
// 1.46484375 times 1024.
TEST(TowerTransactionsGolden, UpgradeFloorWithItsCondition) {
  const auto golden = Bytes(
      "2D 09" + WireText("towerId") + "1D" + WireText("Tower_01") + WireText("floorId") + "12 02" +
      WireText("upgradeLevel") + "12 07" + WireText("creditsCost") + "19 00 80 BB 44" +
      WireText("timestamp") + timestamp + WireText("creditsBalance") + "19 00 80 7A 43" +
      WireText("transactionName") + "1D" + WireText("UpgradeFloor") + WireText("ts") + accepted +
      WireText("condition") + "2D 02" + WireText("pre") + "29 01 1D" + WireText("Inventory") + "2D 02" +
      WireText("version") + "0C 03" + WireText("token") + "1D" + WireText("tok12345") + WireText("post") +
      "29 01 1D" + WireText("Inventory") + "1D" + WireText("newtok12"));

  const auto read = Serializer::Deserialize<UpgradeFloorTransaction>(golden);
  EXPECT_EQ(read.towerId, "Tower_01");
  EXPECT_EQ(read.floorId, 2);
  EXPECT_EQ(read.upgradeLevel, 7);
  EXPECT_EQ(read.creditsCost, 1500.0);
  EXPECT_EQ(read.timestamp.ticks, timestampTicks);
  EXPECT_EQ(read.creditsBalance, 250.5);
  EXPECT_EQ(read.transactionName, "UpgradeFloor");
  EXPECT_EQ(read.ts.ticks, acceptedTicks);
  EXPECT_EQ(read.condition.Pre().at("Inventory"), varnok::gamedb::GameDBVersion(3, "tok12345"));
  EXPECT_EQ(read.condition.Post().at("Inventory"), "newtok12");

  UpgradeFloorTransaction built("Tower_01", 2, 7);
  built.SetCost(1500.0, 250.5, DateTime{timestampTicks});
  built.transactionName = "UpgradeFloor";
  built.ts = DateTime{acceptedTicks};
  built.condition.AddCondition("Inventory", varnok::gamedb::GameDBVersion(3, "tok12345"),
                               "newtok12");
  ExpectWrittenBackUnchanged(golden, read, built);
}

// In the progress bytes 29 02 opens two entries. Key 12 01 is followed by 21 02, an array of two
// floats: 00 00 00 3F is 0x3F000000, or 0.5, and the zero bytes are 0.0. Key 12 02 has 21 00, an
// empty array, so a floor without docks is still listed.
TEST(TowerTransactionsGolden, LeaveTowerCarriesProgressAsArrays) {
  // Floor 1 with two docks, floor 2 with none; the stored suspend state holds lists instead.
  const auto golden = Bytes(
      "2D 06" + WireText("towerId") + "1D" + WireText("Tower_01") + WireText("timestamp") + timestamp +
      WireText("progress") + "29 02 12 01 21 02 17 00 00 00 3F 17 00 00 00 00 12 02 21 00" +
      WireText("transactionName") + "1D" + WireText("LeaveTower") + WireText("ts") +
      "1A 00 00 00 00 00 00 00 00" + emptyCondition);

  const auto read = Serializer::Deserialize<LeaveTowerTransaction>(golden);
  EXPECT_EQ(read.towerId, "Tower_01");
  EXPECT_EQ(read.timestamp.ticks, timestampTicks);
  ASSERT_EQ(read.progress.size(), 2U);
  EXPECT_EQ(read.progress.at(1), (varnok::serialization::Array<float>{0.5F, 0.0F}));
  EXPECT_TRUE(read.progress.at(2).empty());
  EXPECT_EQ(read.transactionName, "LeaveTower");

  // ts is left unset here, and the golden bytes hold eight zero bytes for it: an unset time is
  // written, not left out.
  LeaveTowerTransaction built("Tower_01", DateTime{timestampTicks}, {{1, {0.5F, 0.0F}}, {2, {}}});
  built.transactionName = "LeaveTower";
  ExpectWrittenBackUnchanged(golden, read, built);
}

// 2D 0A counts ten fields. 1e39 exceeds the binary32 limit of about 3.4e38, so it needs token 18.
// The time span bytes 00 68 C4 61 08, lowest first, are 0x861C46800, or 36,000,000,000 ticks.
TEST(TowerTransactionsGolden, EnterTowerWithATimeSpanAResultAndAWideBalance) {
  // A balance beyond binary32 range travels as eight bytes; 0.1 as four, read back widened.
  const auto golden = Bytes(
      "2D 0A" + WireText("towerId") + "1D" + WireText("Tower_02") + WireText("creditsBalance") +
      "18 1D 4A 9C F4 87 82 07 48" + WireText("timestamp") + timestamp + WireText("credits") +
      "19 CD CC CC 3D" + WireText("cost") + "12 0A" + WireText("offlineTime") +
      "36 00 68 C4 61 08 00 00 00" + WireText("result") + "31 02" + WireText("transactionName") + "1D" +
      WireText("EnterTower") + WireText("ts") + accepted + emptyCondition);

  const auto read = Serializer::Deserialize<EnterTowerTransaction>(golden);
  EXPECT_EQ(read.towerId, "Tower_02");
  EXPECT_EQ(read.creditsBalance, 1e39);
  EXPECT_EQ(read.credits, static_cast<double>(0.1F));
  EXPECT_EQ(read.cost, 10);
  EXPECT_EQ(read.offlineTime.ticks, 36'000'000'000);  // one hour
  EXPECT_EQ(read.result, VideoResult::Premium);

  EnterTowerTransaction built("Tower_02", 1e39, DateTime{timestampTicks});
  // 0.1 is given here as a double, while read holds the widened 0.1F. Both narrow to CD CC CC 3D,
  // so the bytes agree although the two values differ.
  built.SetOfflineData(0.1, TimeSpan{36'000'000'000});
  // SetCost also sets result to Premium, which gives the 31 02 in the bytes.
  built.SetCost(10);
  built.transactionName = "EnterTower";
  built.ts = DateTime{acceptedTicks};
  ExpectWrittenBackUnchanged(golden, read, built);
}

// Enumerations travel as numbers: 1 for RewardType::Item, 0 for Credits, 1 for Boost_x2_1h.
// Renumbering one of them would change the meaning of bytes already written. The currency is
// written even though the reward is an item.
TEST(TowerTransactionsGolden, PlayerLevelUpWithItsRewardEnumerations) {
  const auto golden = Bytes(
      "2D 09" + WireText("level") + "12 03" + WireText("time") + timestamp + WireText("rewardType") +
      "31 01" + WireText("currency") + "31 00" + WireText("item") + "31 01" + WireText("amount") + "12 02" +
      WireText("transactionName") + "1D" + WireText("PlayerLevelUp") + WireText("ts") + accepted +
      emptyCondition);

  const auto read = Serializer::Deserialize<PlayerLevelUpTransaction>(golden);
  EXPECT_EQ(read.level, 3);
  EXPECT_EQ(read.rewardType, varnok::balancing::RewardType::Item);
  EXPECT_EQ(read.currency, varnok::balancing::CurrencyTypes::Credits);
  EXPECT_EQ(read.item, varnok::balancing::ItemTypes::Boost_x2_1h);
  EXPECT_EQ(read.amount, 2);

  PlayerLevelUpTransaction built(3, DateTime{timestampTicks}, varnok::balancing::RewardType::Item,
                                 varnok::balancing::CurrencyTypes::Credits,
                                 varnok::balancing::ItemTypes::Boost_x2_1h, 2);
  built.transactionName = "PlayerLevelUp";
  built.ts = DateTime{acceptedTicks};
  ExpectWrittenBackUnchanged(golden, read, built);
}

}  // namespace
}  // namespace Tamsel::SaveGame::Transactions
