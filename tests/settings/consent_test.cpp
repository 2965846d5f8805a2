/*
 * Checks how DSGVOManager_v2 stores a consent in two copies, reads it back, and behaves when a
 * copy, a payload or a write is bad. Where a restart matters, a second manager is opened on the
 * same Fixture, so what it knows can only have come from the files. Stored copies are read through
 * HashedFileUtil and compared as hex text, which checks the payload apart from the file around it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gamedb/hashed_file_util.h"
#include "settings/dsgvo_manager.h"
#include "category_log.h"
#include "support/guarded_file_system.h"
#include "support/hex_bytes.h"

namespace varnok::settings::testing {
namespace {

const std::filesystem::path DataDir = "/fake/persistent-data";

using varnok::testing::Bytes;
using varnok::testing::GuardedFileSystem;
using varnok::testing::Hex;

const std::filesystem::path CopyA = DataDir / "dsgvo_A.dat";
const std::filesystem::path CopyB = DataDir / "dsgvo_B.dat";

struct Fixture {
  GuardedFileSystem fs;
  // Built from fs.files, so fs has to be declared before it: members are initialised in the order
  // of declaration.
  gamedb::HashedFileUtil checked{fs.files, DataDir};

  DSGVOManager_v2 Open() { return DSGVOManager_v2(fs, DataDir); }
  std::string PayloadOf(const std::filesystem::path& copy) {
    const auto payload = checked.Load(copy);
    // No hex text equals "invalid", so a copy that fails to load shows up as an ordinary mismatch
    // in the comparison.
    return payload ? Hex(*payload) : "invalid";
  }
};

TEST(Consent, EachAnswerIsStoredInBothCopiesAsTheTwentyOneBytePayload) {
  struct Case {
    const char* what;
    std::function<void(DSGVOManager_v2&)> answer;
    // Four bytes of version, five flag bytes and three four-byte numbers: 4 + 5 + 12 = 21. The
    // first flag is personal ads, the second analytics, the fourth the first-popup mark. The
    // numbers are the answers to the are-you-sure box, the ads info and the analytics info, low
    // byte first: Accept is 1, Decline 2, Back 3.
    const char* payload;
  };
  const std::vector<Case> cases{
      {"accept all", [](auto& m) { m.AcceptAllDSGVO(); },
       "01 00 00 00 01 01 01 01 01 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"nothing optional", [](auto& m) { m.AcceptDSGVO(false, false, true); },
       "01 00 00 00 00 00 01 00 01 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"analytics only, ads declined in the box",
       [](auto& m) {
         m.SetAreYouSurePersonalAds(FlowState::Decline);
         m.AcceptDSGVO(false, true, true);
       },
       "01 00 00 00 00 01 01 00 01 02 00 00 00 00 00 00 00 00 00 00 00"},
      {"ads after the box said yes, both infos read",
       [](auto& m) {
         m.SetMoreInfoPersonalAds(FlowState::Accept);
         m.SetMoreInfoAnalytics(FlowState::Back);
         m.SetAreYouSurePersonalAds(FlowState::Accept);
         m.AcceptDSGVO(true, false, true);
       },
       "01 00 00 00 01 00 01 00 01 01 00 00 00 01 00 00 00 03 00 00 00"},
      {"a later selection clears the first-popup mark",
       [](auto& m) {
         // This first answer sets the fourth flag to 1; the second call must put it back to 0
         // while the other four stay 1.
         m.AcceptAllDSGVO();
         m.AcceptDSGVO(true, true, true);
       },
       "01 00 00 00 01 01 01 00 01 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    auto consent = f.Open();
    EXPECT_FALSE(consent.HasSavedConfig());
    c.answer(consent);
    EXPECT_EQ(f.PayloadOf(CopyA), c.payload);
    EXPECT_EQ(f.PayloadOf(CopyB), c.payload);
    EXPECT_TRUE(consent.HasSavedConfig());
    const auto restarted = f.Open();
    EXPECT_EQ(restarted.Record(), consent.Record());
    EXPECT_TRUE(restarted.Accepted()) << "a saved consent is not asked again";
  }
}

TEST(Consent, ACopyThatIsMissingOrDamagedFallsBackToTheOther) {
  const auto damage = [](std::vector<uint8_t> bytes) {
    // Flipping all bits changes the byte whatever its value was, and the length stays the same, so
    // only a check of the content can notice. The file needs at least seven bytes.
    bytes[6] ^= 0xFF;
    return bytes;
  };
  struct Case {
    const char* what;
    std::function<void(Fixture&)> harm;
    bool kept;
  };
  const std::vector<Case> cases{
      {"A deleted", [](Fixture& f) { f.fs.files.Delete(CopyA); }, true},
      {"A damaged", [&](Fixture& f) { f.fs.files.WriteAll(CopyA, damage(f.fs.files.ReadAll(CopyA))); }, true},
      {"A cut short", [](Fixture& f) { f.fs.files.WriteAll(CopyA, Bytes("15 00 00 00 01")); }, true},
      {"B deleted", [](Fixture& f) { f.fs.files.Delete(CopyB); }, true},
      {"both deleted", [](Fixture& f) { f.fs.files.Delete(CopyA); f.fs.files.Delete(CopyB); }, false},
      {"A deleted, B damaged",
       [&](Fixture& f) {
         f.fs.files.Delete(CopyA);
         f.fs.files.WriteAll(CopyB, damage(f.fs.files.ReadAll(CopyB)));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    // A temporary manager gives the answer and is gone after this statement. Analytics is accepted
    // because its true differs from the default, which makes a lost consent visible.
    f.Open().AcceptDSGVO(false, true, true);
    c.harm(f);
    const auto consent = f.Open();
    EXPECT_EQ(consent.Accepted(), c.kept);
    EXPECT_EQ(consent.AcceptedAnalytics(), c.kept);
    // False in both outcomes: ads were declined in the saved answer, and the default is false too.
    EXPECT_FALSE(consent.AcceptedPersonalAds());
    EXPECT_EQ(consent.HasSavedConfig(), c.kept);
  }
}

TEST(Consent, APayloadThatIsNotOneVersionOneRecordIsIgnored) {
  struct Case {
    const char* what;
    const char* payload;
    const char* logged;
  };
  const std::vector<Case> cases{
      {"version 2", "02 00 00 00 01 01 01 01 01 00 00 00 00 00 00 00 00 00 00 00 00",
       "Unknown data blob version: 2"},
      {"short", "01 00 00 00 01 01 01", "Consent record of 7 bytes instead of 21"},
      {"shorter than the version", "01", "Consent record of 1 bytes instead of 21"},
      {"long", "01 00 00 00 01 01 01 01 01 00 00 00 00 00 00 00 00 00 00 00 00 00",
       "Consent record of 22 bytes instead of 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Created before Open() so that errors logged while the manager loads are caught.
    CategoryLog log("DSGVOManager_v2");
    Fixture f;
    // Saved through the regular hashed path, so the file itself is valid and the rejection has to
    // come from the payload's size or version.
    f.checked.SaveSecure("dsgvo", Bytes(c.payload));
    const auto consent = f.Open();
    EXPECT_EQ(consent.Record(), ConsentRecord{});
    EXPECT_FALSE(consent.HasSavedConfig());
    EXPECT_TRUE(log.ContainsError(c.logged));
  }
}

TEST(Consent, AcceptingWithoutTheAgeConfirmationFailsAndChangesNothing) {
  Fixture f;
  auto consent = f.Open();
  consent.SetAreYouSurePersonalAds(FlowState::Decline);
  try {
    consent.AcceptDSGVO(true, true, false);
    // Reached only if nothing was thrown; without it the test would pass when the age check is
    // gone.
    FAIL() << "accepted without the age confirmation";
  } catch (const ConsentError& e) {
    EXPECT_STREQ(e.what(), "Cannot accept when age is not over 16!");
  }
  EXPECT_FALSE(consent.Accepted());
  EXPECT_FALSE(consent.AcceptedPersonalAds());
  EXPECT_FALSE(f.fs.Exists(CopyA));
}

TEST(Consent, AnAnswerThatCannotBeSavedStaysInForceForTheRunAndIsLogged) {
  CategoryLog log("DSGVOManager_v2");
  Fixture f;
  // Both copies are refused, as one that could be written would be enough for the consent to be
  // kept.
  f.fs.refused = {CopyA, CopyB};
  auto consent = f.Open();
  consent.AcceptDSGVO(false, true, true);
  EXPECT_TRUE(consent.Accepted());
  EXPECT_TRUE(consent.AcceptedAnalytics());
  // Tells whether the answer is on disk, while Accepted() tells whether one is in force; here the
  // two differ.
  EXPECT_FALSE(consent.HasSavedConfig());
  EXPECT_TRUE(log.ContainsError("Cannot save the consent; it applies to this run only"));
  EXPECT_FALSE(f.Open().Accepted()) << "the next start asks again";
}

}  // namespace
}  // namespace varnok::settings::testing
