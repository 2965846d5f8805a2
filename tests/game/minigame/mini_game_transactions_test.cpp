// The mini-game's transactions: bytes as an independent peer writes them, their registration,
// and energy on a virtual clock as the session pays for rounds and buys energy.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/minigame/mini_game_rewards.h"
#include "game/minigame/mini_game_transactions.h"
#include "memory_game_state.h"
#include "wire_interface.h"
#include "savegame/inventory.h"
#include "serialization/serializer.h"
#include "support/hex_bytes.h"

namespace Tamsel::SaveGame::Transactions {
namespace {

using DB::Inventory;
using varnok::DateTime;
using varnok::TimeSpan;
using varnok::serialization::Serializer;
using varnok::testing::Bytes;
using varnok::testing::Hex;
using varnok::testing::WireText;

// Tokens: 2D record, 12 signed 32-bit, 17 binary32, 1A date-time, 1D string, 29 dictionary.
constexpr int64_t timestampTicks = 0x08DA'A19E'A6B3'0000;
// The date-time token followed by the tick value from its lowest byte up: 0x08DAA19EA6B30000 is
// written 00 00 B3 A6 9E A1 DA 08.
const std::string timestamp = "1A 00 00 B3 A6 9E A1 DA 08";
// Every golden record ends with this block, because an empty condition is written out with both of
// its empty dictionaries.
const std::string emptyCondition =
    WireText("condition") + "2D 02" + WireText("pre") + "29 00" + WireText("post") + "29 00";
const std::string unsetTs = WireText("ts") + "1A 00 00 00 00 00 00 00 00";

// Checks two things against the same bytes. Reading and writing again must lose nothing, and an
// object built through its constructor must give those bytes too, which catches arguments stored
// in the wrong field.
template <class T>
void expectGolden(const std::string& hex, const T& built) {
  const auto golden = Bytes(hex);
  const auto read = Serializer::Deserialize<T>(golden);
  EXPECT_EQ(Hex(Serializer::Serialize(read)), Hex(golden));
  EXPECT_EQ(Hex(Serializer::Serialize(built)), Hex(golden));
}

TEST(MiniGameTransactions, BytesAsAPeerWritesThem) {
  PlayMiniGameTransaction play(6, 2.2f, DateTime{timestampTicks});
  play.transactionName = "PlayMiniGame";
  // The leading count takes in the shared fields transactionName, ts and condition: 3 own fields
  // make 06, 1 makes 04 for the video and 5 make 08 for the purchase. CD CC 0C 40 is 2.2 as a
  // little-endian binary32.
  expectGolden("2D 06" + WireText("microChips") + "12 06" + WireText("energyValue") +
                   "17 CD CC 0C 40" + WireText("timestamp") + timestamp +
                   WireText("transactionName") + "1D" + WireText("PlayMiniGame") + unsetTs +
                   emptyCondition,
               play);

  WatchVideoMiniGameTransaction video(4);
  video.transactionName = "WatchVideoMiniGame";
  expectGolden("2D 04" + WireText("microChips") + "12 04" + WireText("transactionName") + "1D" +
                   WireText("WatchVideoMiniGame") + unsetTs + emptyCondition,
               video);

  PurchaseEnergyTransaction purchase("energy_5", 5, 9.0f, 20, DateTime{timestampTicks});
  purchase.transactionName = "PurchaseEnergy";
  expectGolden("2D 08" + WireText("productId") + "1D" + WireText("energy_5") + WireText("energy") +
                   "12 05" + WireText("energyBalance") + "17 00 00 10 41" + WireText("cost") +
                   "12 14" + WireText("timestamp") + timestamp + WireText("transactionName") +
                   "1D" + WireText("PurchaseEnergy") + unsetTs + emptyCondition,
               purchase);
}

TEST(MiniGameTransactions, TheCatalogueTheGameAndTheServerShareKnowsTheirWireInterface) {
  using varnok::gamedb::GameDBType;
  const varnok::game::testing::TransactionInterface rows[] = {
      {&GameDBType::Of<PlayMiniGameTransaction>(), "PlayMiniGame", {"Inventory"},
       {"microChips", "energyValue", "timestamp"}},
      {&GameDBType::Of<WatchVideoMiniGameTransaction>(), "WatchVideoMiniGame", {"Inventory"},
       {"microChips"}},
      {&GameDBType::Of<PurchaseEnergyTransaction>(), "PurchaseEnergy", {"Inventory"},
       {"productId", "energy", "energyBalance", "cost", "timestamp"}},
  };
  std::vector<const GameDBType*> listed;
  for (const auto& row : rows) {
    varnok::game::testing::ExpectWireInterface(row);
    listed.push_back(row.type);
  }
  // The order counts, and the entries are compared by address, so the catalogue must hold the very
  // type objects that Of<T>() returns.
  EXPECT_EQ(MiniGameTransactionTypes(), listed);
}

// The start of the virtual clock. The cases count from this constant and do not read the real
// time.
const DateTime noon = DateTime::FromUnixSeconds(1'800'000'000);

DateTime at(double secondsAfterNoon) { return noon + TimeSpan::FromSeconds(secondsAfterNoon); }

struct Wallet {
  // Stores the energy as of the given time, which may lie ahead of the moment a case acts at. The
  // 100 ZuvizUvov cover the purchases below.
  explicit Wallet(float energy, DateTime when = noon, int32_t zuvizUvov = 100) {
    auto& currencies = state.Edit<Inventory>().currencies;
    currencies.SetEnergy(energy, when);
    currencies.AddZuvizUvov(zuvizUvov);
  }
  const DB::InventoryCurrencies& currencies() { return state.Get<Inventory>().currencies; }
  // Writes the transaction to bytes and applies the object read back from them, so a field that is
  // not serialised would be missing from the result. The concrete type comes from GetRecordType,
  // and release() hands the ownership over to the shared pointer.
  void apply(const GameDBTransaction& transaction) {
    state.ApplyTransaction(std::shared_ptr<GameDBTransaction>(
        Serializer::Deserialize<GameDBTransaction>(transaction.GetRecordType(),
                                                   Serializer::Serialize(transaction))
            .release()));
  }
  varnok::game::testing::MemoryGameState state;
};

TEST(MiniGameEnergy, RefillsPaysAndBuysOnTheVirtualClock) {
  {
    SCOPED_TRACE("0.4 at noon is one whole energy at 12:18, enough for a round");
    Wallet w(0.4f);
    // Energy refills by 1 in 1800 seconds, so the missing 0.6 takes 1080 seconds. At 1079 the
    // value is about 0.9994, and GetEnergy counts only whole energies.
    EXPECT_EQ(w.currencies().GetEnergy(at(1079)), 0);
    EXPECT_EQ(w.currencies().GetEnergy(at(1080)), 1);
    auto round = varnok::minigame::PayForRound(w.currencies(), at(1080));
    // A tolerance is needed because 0.4 and the refill are not exact in binary, so the rest after
    // paying may miss 0 slightly.
    EXPECT_NEAR(round.energyValue, 0.0f, 1e-4);
    EXPECT_EQ(round.timestamp, at(1080));
  }
  {
    SCOPED_TRACE("a round at 3.2 stores 2.2 as of its start, and the refill goes on from there");
    // Stored one tick earlier, so the round begins strictly after the stored time while
    // practically nothing has refilled.
    Wallet w(3.2f, noon - TimeSpan{1});
    auto round = varnok::minigame::PayForRound(w.currencies(), noon);
    // PayForRound settles the energy and the time. The microchips are filled in by the caller
    // afterwards.
    round.microChips = 5;
    w.apply(round);
    EXPECT_FLOAT_EQ(w.currencies().EnergyValue(), 2.2f);
    EXPECT_EQ(w.currencies().EnergyTimestamp(), noon);
    EXPECT_EQ(w.currencies().MicroChips(), 5);
    // 900 seconds are half a refill step: 2.2 + 0.5 = 2.7, counted from the round's start.
    EXPECT_FLOAT_EQ(w.currencies().GetEnergyPrecise(at(900)), 2.7f);
  }
  {
    SCOPED_TRACE("4.5 and a purchase of 5 give 9, which does not refill until below the cap");
    Wallet w(4.5f);
    const auto purchase =
        varnok::minigame::BuyEnergy(w.currencies(), {"energy_5", 5, 20}, noon + TimeSpan{1});
    w.apply(purchase);
    EXPECT_EQ(w.currencies().GetEnergy(at(10)), 9);
    // 100'000 seconds would be worth about 55 energies at the normal rate, yet the count stays at
    // 9. The time to the next energy is zero for the same reason: above the cap none is on its
    // way.
    EXPECT_EQ(w.currencies().GetEnergy(at(100'000)), 9);
    EXPECT_EQ(w.currencies().ZuvizUvov(), 80);
    EXPECT_EQ(w.currencies().GetTimeToNextEnergy(at(10)), TimeSpan{});
  }
  {
    SCOPED_TRACE("the stored energy time is an hour ahead of the device clock: the purchase counts");
    Wallet w(1.0f, at(3600));
    const auto purchase = varnok::minigame::BuyEnergy(w.currencies(), {"energy_5", 5, 20}, noon);
    // The purchase is stamped later than the stored time although the device clock reads an hour
    // less. A change with an older stamp would leave the stored energy as it is, as the case with
    // the older round below shows.
    EXPECT_GT(purchase.timestamp, at(3600));
    w.apply(purchase);
    // 1 + 5, read at a time before the stored one: the negative distance takes nothing off.
    EXPECT_EQ(w.currencies().GetEnergy(noon), 6);
    EXPECT_EQ(w.currencies().ZuvizUvov(), 80);
  }
  {
    SCOPED_TRACE("bought at the very tick of the stored time: the purchase counts");
    Wallet w(2.0f, noon);
    w.apply(varnok::minigame::BuyEnergy(w.currencies(), {"energy_1", 1, 5}, noon));
    EXPECT_EQ(w.currencies().GetEnergy(noon), 3);
  }
  {
    SCOPED_TRACE("a round paid for with the clock behind the stored time still costs one energy");
    Wallet w(3.0f, at(600));
    w.apply(varnok::minigame::PayForRound(w.currencies(), noon));
    // Read at the stored time, so no refill is mixed in: 3 - 1 = 2.
    EXPECT_EQ(w.currencies().GetEnergy(at(600)), 2);
  }
  {
    SCOPED_TRACE("an older round applied after a newer energy change keeps the newer energy");
    Wallet w(3.0f);
    // Paid for first but applied last, so its energy value is out of date by the time it arrives.
    auto round = varnok::minigame::PayForRound(w.currencies(), noon + TimeSpan{1});
    round.microChips = 7;
    w.apply(varnok::minigame::BuyEnergy(w.currencies(), {"energy_1", 1, 5}, at(60)));
    w.apply(round);
    // The purchase gives 3 + 60/1800 + 1, about 4.03, so 4 whole energies. The late round does not
    // overwrite that, but its 7 microchips are still added.
    EXPECT_EQ(w.currencies().GetEnergy(at(60)), 4);
    EXPECT_EQ(w.currencies().MicroChips(), 7);
  }
  {
    SCOPED_TRACE("a watched video adds microchips and leaves the energy alone");
    Wallet w(2.5f);
    w.apply(WatchVideoMiniGameTransaction(4));
    EXPECT_EQ(w.currencies().MicroChips(), 4);
    EXPECT_FLOAT_EQ(w.currencies().EnergyValue(), 2.5f);
  }
}

}  // namespace
}  // namespace Tamsel::SaveGame::Transactions
