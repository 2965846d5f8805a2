/*
 * Checks a process-wide store that holds at most one record for each exact type. Storing a type
 * again replaces its record, reading an absent type gives an empty optional, and clearing one type
 * leaves the others alone. The fixture clears its three types after each test because they all
 * share the single instance.
 */
#include "core/context_config_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using varnok::game::ContextConfigStore;

struct TowerConfig {
  std::string towerId;
};
// Adds no fields, so only the type itself can tell its record from a TowerConfig.
struct SpecialTowerConfig : TowerConfig {};
struct MiniGameConfig {
  int energy = 0;
};

class ContextConfigStoreTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A record left here would break tests that expect the type to be absent at their start.
    store.ClearConfig<TowerConfig>();
    store.ClearConfig<SpecialTowerConfig>();
    store.ClearConfig<MiniGameConfig>();
  }
  ContextConfigStore& store = ContextConfigStore::Instance();
};

TEST_F(ContextConfigStoreTest, IsOneProcessWideStore) {
  EXPECT_EQ(&ContextConfigStore::Instance(), &ContextConfigStore::Instance());
}

TEST_F(ContextConfigStoreTest, SecondRecordOfATypeReplacesTheFirst) {
  EXPECT_FALSE(store.GetConfig<TowerConfig>().has_value());
  store.StoreConfig(TowerConfig{"Tower_01"});
  store.StoreConfig(MiniGameConfig{5});
  store.StoreConfig(TowerConfig{"Tower_02"});

  ASSERT_TRUE(store.GetConfig<TowerConfig>().has_value());
  EXPECT_EQ(store.GetConfig<TowerConfig>()->towerId, "Tower_02");
  ASSERT_TRUE(store.GetConfig<MiniGameConfig>().has_value());
  EXPECT_EQ(store.GetConfig<MiniGameConfig>()->energy, 5);
}

TEST_F(ContextConfigStoreTest, ClearRemovesOnlyThatType) {
  store.StoreConfig(TowerConfig{"Tower_01"});
  store.StoreConfig(MiniGameConfig{5});
  store.ClearConfig<TowerConfig>();
  store.ClearConfig<TowerConfig>();  // absent: no effect

  EXPECT_FALSE(store.GetConfig<TowerConfig>().has_value());
  EXPECT_TRUE(store.GetConfig<MiniGameConfig>().has_value());
}

TEST_F(ContextConfigStoreTest, RecordsAreKeyedByTheirExactType) {
  // The inner braces initialise the TowerConfig base.
  store.StoreConfig(SpecialTowerConfig{{"Tower_03"}});
  EXPECT_FALSE(store.GetConfig<TowerConfig>().has_value());
  ASSERT_TRUE(store.GetConfig<SpecialTowerConfig>().has_value());
  EXPECT_EQ(store.GetConfig<SpecialTowerConfig>()->towerId, "Tower_03");
}

}  // namespace
