// The registry: names both ways, registration order, and its refusals with their messages.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gamedb/game_db_helper.h"
#include "model_test_types.h"
#include "serialization/serializer.h"

namespace varnok::gamedb {
namespace {

using testing::EarnTransaction;
using testing::Floors;
using testing::UpgradeTransaction;
using testing::Wallet;

// Registers partition and transaction types with GameDBHelper and looks them up by name, by type
// descriptor and by object. The small types declared here each run into a refusal: a wrong base
// class, a missing name or a name already taken. RegistrationError turns such a refusal into its
// message, so that the exact wording can be compared. The last test uses the registry for reading:
// the base fields give the transaction name, and the name gives the type with which the same bytes
// are read in full.
struct NotAPartition : serialization::Record {
  // Both names are present, so the base class is the only ground left for refusing this type.
  static constexpr std::string_view PartitionName = "Stray";
  static constexpr std::string_view TransactionName = "Stray";
  int32_t a = 0;
  VK_RECORD(NotAPartition, a)
};

// Has the right base class but declares no PartitionName, which takes it as far as the name check.
class Unnamed : public GameDBPartition {
  VK_RECORD_DERIVED(Unnamed, GameDBPartition)
};

// A valid partition by itself; it is refused only where Wallet already holds the name.
class SecondWallet : public GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Wallet";
  VK_RECORD_DERIVED(SecondWallet, GameDBPartition)
};

// Inherits the name "Earn".
class BonusEarnTransaction : public EarnTransaction {
  VK_RECORD_DERIVED(BonusEarnTransaction, EarnTransaction)
};

// Takes a pointer to the member function so that partition and transaction registration share one
// check. Exceptions not derived from std::runtime_error pass through and fail the calling test.
std::string RegistrationError(void (GameDBHelper::*registerType)(const GameDBType&),
                              GameDBHelper& helper, const GameDBType& type) {
  try {
    (helper.*registerType)(type);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  // An accepted type gives this text, which equals none of the expected messages, so a missing
  // refusal shows up as a failed comparison.
  return "no error";
}

TEST(GameDBHelper, MapsTypesAndNamesBothWaysInRegistrationOrder) {
  GameDBHelper helper;
  helper.RegisterAssembly(testing::TestTypes());
  // This is the order in TestTypes; sorted names would put Floors first.
  EXPECT_EQ(helper.GetPartitionNames(), (std::vector<std::string>{"Wallet", "Floors"}));
  EXPECT_EQ(helper.GetTransactionNames(),
            (std::vector<std::string>{"Earn", "Upgrade", "Failing", "Sneaky"}));
  EXPECT_EQ(helper.GetPartitionName(GameDBType::Of<Floors>()), "Floors");
  // Descriptors are compared by address, so Of has to return the same object for a type each time.
  EXPECT_EQ(helper.GetPartitionType("Wallet"), &GameDBType::Of<Wallet>());
  EXPECT_EQ(helper.GetTransactionType("Upgrade"), &GameDBType::Of<UpgradeTransaction>());
  EXPECT_EQ(helper.GetTransactionName(UpgradeTransaction()), "Upgrade");
  // Partition and transaction names are looked up separately: a name known on one side gives null
  // on the other, just as an unknown name does.
  EXPECT_EQ(helper.GetPartitionType("Upgrade"), nullptr);
  EXPECT_EQ(helper.GetTransactionType("Wallet"), nullptr);
  EXPECT_EQ(helper.GetTransactionType("Nothing"), nullptr);
}

TEST(GameDBHelper, RegistersOnFirstNameLookupAndTwiceHarmlessly) {
  GameDBHelper helper;
  // Nothing is registered yet; asking for the name by descriptor is what enters the type, and the
  // reverse lookup below then finds it.
  EXPECT_EQ(helper.GetTransactionName(GameDBType::Of<EarnTransaction>()), "Earn");
  EXPECT_EQ(helper.GetTransactionType("Earn"), &GameDBType::Of<EarnTransaction>());
  helper.RegisterTransaction(GameDBType::Of<EarnTransaction>());
  helper.RegisterAssembly(testing::TestTypes());
  EXPECT_EQ(helper.GetTransactionNames().front(), "Earn");
  // Earn has now been offered three times and still counts once, beside Upgrade, Failing and
  // Sneaky.
  EXPECT_EQ(helper.GetTransactionNames().size(), 4u);
  // A transaction object of a class the registry never saw cannot be named from the object.
  EXPECT_THROW(GameDBHelper().GetTransactionName(EarnTransaction()), GameDBException);
}

TEST(GameDBHelper, RefusesWithFixedMessages) {
  // The refusals begin with the descriptor's type name, so the expected texts are built from it
  // instead of being spelled out.
  const std::string stray = GameDBType::Of<NotAPartition>().TypeName();
  const std::string unnamed = GameDBType::Of<Unnamed>().TypeName();
  GameDBHelper helper;
  helper.RegisterAssembly(testing::TestTypes());

  EXPECT_EQ(RegistrationError(&GameDBHelper::RegisterPartition, helper,
                              GameDBType::Of<NotAPartition>()),
            stray + " does not derive from GameDBPartition.");
  EXPECT_EQ(RegistrationError(&GameDBHelper::RegisterTransaction, helper,
                              GameDBType::Of<NotAPartition>()),
            stray + " does not derive from GameDBTransaction.");
  EXPECT_EQ(RegistrationError(&GameDBHelper::RegisterPartition, helper, GameDBType::Of<Unnamed>()),
            unnamed + " does not has a PartitionName Attribute.");
  EXPECT_EQ(RegistrationError(&GameDBHelper::RegisterTransaction, helper,
                              GameDBType::Of<EmptyTransaction>()),
            GameDBType::Of<EmptyTransaction>().TypeName() +
                " does not has a TransactionName Attribute.");
  EXPECT_EQ(RegistrationError(&GameDBHelper::RegisterPartition, helper,
                              GameDBType::Of<SecondWallet>()),
            "Duplicate Assignment of PartitionName Wallet");
  // The inherited name is taken by the base class already.
  EXPECT_EQ(RegistrationError(&GameDBHelper::RegisterTransaction, helper,
                              GameDBType::Of<BonusEarnTransaction>()),
            "Duplicate Assignment of TransactionName Earn");
  // Asking for the name of a type that cannot be registered throws; it does not return an empty
  // name.
  EXPECT_THROW(helper.GetPartitionName(GameDBType::Of<Unnamed>()), std::runtime_error);

  // Refusals leave the registry as it was.
  EXPECT_EQ(helper.GetPartitionNames(), (std::vector<std::string>{"Wallet", "Floors"}));
  // SecondWallet claimed this name above, so both directions are checked to still lead to the
  // first holder.
  EXPECT_EQ(helper.GetPartitionType("Wallet"), &GameDBType::Of<Wallet>());
  EXPECT_EQ(helper.GetPartitionName(GameDBType::Of<Wallet>()), "Wallet");

  // RegisterAssembly passes over a type that is neither.
  const GameDBType* strayOnly[] = {&GameDBType::Of<NotAPartition>()};
  // A new registry is needed here, since the other one already holds names and could not show that
  // nothing was added.
  GameDBHelper fresh;
  fresh.RegisterAssembly(strayOnly);
  EXPECT_TRUE(fresh.GetPartitionNames().empty());
  EXPECT_TRUE(fresh.GetTransactionNames().empty());
}

TEST(EmptyTransaction, ReadsTheBaseFieldsOfAnyTransaction) {
  UpgradeTransaction upgrade;
  upgrade.transactionName = "Upgrade";
  upgrade.ts = DateTime::FromUnixSeconds(1'700'000'000);
  upgrade.floor = 3;
  upgrade.level = 9;
  upgrade.condition.AddCondition("Floors", GameDBVersion(4, "f"), "g");
  upgrade.condition.AddCondition("Wallet", GameDBVersion(2, std::nullopt), "h");
  const auto bytes = serialization::Serializer::Serialize(upgrade);

  // The bytes were written from an UpgradeTransaction. EmptyTransaction has no floor, level or
  // price, and reading still succeeds with the shared fields intact.
  const auto base = serialization::Serializer::Deserialize<EmptyTransaction>(bytes);
  EXPECT_EQ(base.transactionName, "Upgrade");
  EXPECT_EQ(base.ts, upgrade.ts);
  EXPECT_EQ(base.condition.Hash(), upgrade.condition.Hash());
  // The new tokens are outside the hash, so equal hashes would not show that they survived; this
  // looks at one directly.
  EXPECT_EQ(base.condition.Post().at("Wallet"), "h");

  GameDBHelper helper;
  // Has to come before the lookup below, which would otherwise return null for "Upgrade" and be
  // dereferenced.
  helper.RegisterAssembly(testing::TestTypes());
  const auto full = serialization::Serializer::Deserialize<GameDBTransaction>(
      helper.GetTransactionType(*base.transactionName)->Record(), bytes);
  // The cast to a reference throws std::bad_cast if the registry led to another class, so it also
  // checks the type that was created.
  const auto& read = dynamic_cast<const UpgradeTransaction&>(*full);
  EXPECT_EQ(read.level, 9);
  EXPECT_EQ(read.floor, 3);
  EXPECT_EQ(read.condition.DebugString(), "[Floors:4:f][Wallet:2:]");
}

}  // namespace
}  // namespace varnok::gamedb
