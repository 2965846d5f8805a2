// The Statistics partition: hand-assembled bytes read into the expected records and are written
// back unchanged, and the helper operations of its records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden_bytes.h"
#include "savegame/statistics.h"
#include "serialization/serializer.h"

namespace Tamsel::SaveGame::DB {
namespace {

using varnok::DateTime;
using varnok::serialization::Serializer;

// These must equal the date-times in the golden file. The first start and the session start use
// different ones, so swapped fields would be noticed.
constexpr DateTime earlier{0x08DC'0000'0000'0000};
constexpr DateTime later{0x08DC'0000'1000'0000};

// Null, empty and filled members all occur in this partition, and each kind has to survive reading
// and writing for the last comparison to hold.
TEST(Statistics, HandAssembledBytesReadIntoEveryRecordAndAreWrittenBackUnchanged) {
  const auto bytes = testing::GoldenBytes("statistics.hex");
  const auto statistics = Serializer::Deserialize<Statistics>(bytes);

  EXPECT_EQ(statistics.meta.InstallVersion(), "1.2.3");
  // A missing text reads as no value, which is distinct from an empty string.
  EXPECT_EQ(statistics.meta.ABGroup(), std::nullopt);
  EXPECT_EQ(statistics.meta.Platform(), "Android");
  EXPECT_EQ(statistics.meta.AppsFlyerId(), std::nullopt);
  EXPECT_EQ(statistics.meta.VKID(), "VK_abc");
  EXPECT_EQ(statistics.meta.FirstStart(), earlier);
  EXPECT_TRUE(statistics.meta.IsPreviewUser());
  EXPECT_EQ(statistics.sessions.Count(), 2);
  EXPECT_EQ(statistics.sessions.SessionStart(), later);
  EXPECT_EQ(statistics.sessions.PlayTime().TotalSeconds(), 300);
  EXPECT_TRUE(statistics.achievements.IsAchievementUnlocked("a1"));
  EXPECT_FALSE(statistics.achievements.IsAchievementSubmitted("a1"));
  // The identifier is held twice, as the dictionary key and inside the entry, and the two have to
  // agree.
  EXPECT_EQ(statistics.achievements.AchievementsLookup().at("a1").Id(), "a1");
  EXPECT_EQ(statistics.player.AcknowledgedLevel(), 7);
  // The order t2, t1 is not alphabetical: the set keeps the order of the file, and sorting it
  // would change the bytes written back.
  EXPECT_EQ(std::vector<std::string>(statistics.tutorialIds.Lookup().begin(),
                                     statistics.tutorialIds.Lookup().end()),
            (std::vector<std::string>{"t2", "t1"}));
  EXPECT_TRUE(statistics.messageIds.Lookup().empty());
  EXPECT_TRUE(statistics.surveyIds.ContainsId("s1"));
  EXPECT_EQ(statistics.vip.GetLastDailyRewardCheck("d1"), earlier);
  EXPECT_EQ(statistics.vip.LastPopup(), later);
  EXPECT_EQ(statistics.vip.ShowCount(), 3);
  EXPECT_EQ(statistics.flyingChest.LastCashReward(), later);
  EXPECT_EQ(statistics.v.Version(), 5u);
  EXPECT_EQ(statistics.v.UpdateToken(), "tok");

  EXPECT_EQ(Serializer::Serialize(statistics), bytes);
}

// A new partition answers with defaults instead of failing. The acknowledged level starts at 1,
// not 0, and a daily reward that was never checked reports the minimum date.
TEST(Statistics, ANewPartitionHasNoFirstStartAndAcknowledgedLevelOne) {
  const Statistics statistics;
  EXPECT_FALSE(statistics.meta.HasFirstStart());
  EXPECT_EQ(statistics.meta.VKID(), std::nullopt);
  EXPECT_EQ(statistics.player.AcknowledgedLevel(), 1);
  EXPECT_EQ(statistics.sessions.Count(), 0);
  EXPECT_EQ(statistics.vip.GetLastDailyRewardCheck("daily"), DateTime{});
  EXPECT_EQ(statistics.v.Version(), 0u);
}

// A level is taken when it is above the current one, which starts at 1. Thus 0 and -3 leave 1 in
// place, 5 then 3 stays at 5, and 2, 9, 4 ends at 9.
TEST(Statistics, TheAcknowledgedLevelOnlyRises) {
  struct Case {
    std::vector<int32_t> acknowledged;
    int32_t expected;
  };
  const Case cases[] = {
      {{}, 1}, {{0}, 1}, {{-3}, 1}, {{5}, 5}, {{5, 3}, 5}, {{2, 9, 4}, 9},
  };
  for (const auto& c : cases) {
    StatisticsPlayer player;
    for (const int32_t level : c.acknowledged) player.SetAcknowledgedLevel(level);
    EXPECT_EQ(player.AcknowledgedLevel(), c.expected) << "after " << c.acknowledged.size();
  }
}

TEST(Statistics, AchievementsAreCreatedOnFirstMarkAndSubmittingAlsoUnlocks) {
  StatisticsAchievements achievements;
  // Queries for an unknown identifier return false and must not insert an entry, since an entry
  // would become part of the saved partition.
  EXPECT_FALSE(achievements.IsAchievementUnlocked("unknown"));
  EXPECT_FALSE(achievements.IsAchievementSubmitted("unknown"));
  EXPECT_TRUE(achievements.AchievementsLookup().empty()) << "asking creates nothing";

  achievements.MarkAchievementUnlocked("first");
  EXPECT_TRUE(achievements.IsAchievementUnlocked("first"));
  EXPECT_FALSE(achievements.IsAchievementSubmitted("first"));

  // Submitting an achievement that was never unlocked creates the entry with both flags set. The
  // reverse does not hold: unlocking leaves the submitted flag false.
  achievements.MarkAchievementSubmitted("second");
  EXPECT_TRUE(achievements.IsAchievementUnlocked("second"));
  EXPECT_TRUE(achievements.IsAchievementSubmitted("second"));
  EXPECT_EQ(achievements.AchievementsLookup().at("second").Id(), "second");
  EXPECT_EQ(achievements.AchievementsLookup().size(), 2u);
}

TEST(Statistics, IdentifierSetsHoldEachIdentifierOnce) {
  StatisticsTutorialIDs tutorials;
  tutorials.SetId("intro");
  // Setting an identifier again is harmless, so a caller need not ask ContainsId first; three
  // calls leave two entries.
  tutorials.SetId("intro");
  tutorials.SetId("crew");
  EXPECT_TRUE(tutorials.ContainsId("intro"));
  EXPECT_FALSE(tutorials.ContainsId("shop"));
  EXPECT_EQ(tutorials.Lookup().size(), 2u);
}

// The minimum date stands for no first start, so storing it explicitly is the same as storing
// nothing. A single tick above it already counts.
TEST(Statistics, TheFirstStartCountsOnlyAfterTheMinimumDate) {
  StatisticsMeta meta;
  meta.SetFirstStart(DateTime{});
  EXPECT_FALSE(meta.HasFirstStart());
  meta.SetFirstStart(DateTime{1});
  EXPECT_TRUE(meta.HasFirstStart());
}

TEST(Statistics, VipBookkeeping) {
  StatisticsVip vip;
  vip.SetLastDailyRewardCheck("daily", earlier);
  // The second check under the same identifier overwrites the first, so one time is kept for it.
  // The show count is separate and goes from 0 to 2 in steps of one.
  vip.SetLastDailyRewardCheck("daily", later);
  vip.IncShowCount();
  vip.IncShowCount();
  EXPECT_EQ(vip.GetLastDailyRewardCheck("daily"), later);
  EXPECT_EQ(vip.ShowCount(), 2);
}

}  // namespace
}  // namespace Tamsel::SaveGame::DB
