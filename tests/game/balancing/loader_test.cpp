/*
 * Checks how balancing content is loaded, both from a folder of JSON files and from the same
 * documents held in memory. A minimal set of documents is the common ground: it is written to a
 * scratch folder before each fixture test, and a test then overwrites single files to reach one
 * record type, option or failure. Files refer to each other by file name, so a replacement has to
 * keep the names the others use. Loading and validating are separate steps: a load failure is a
 * ContentError whose message is compared, while broken rules come back as a list from Validate on
 * content that did load. The last test takes the shipped content through both steps.
 */
#include "game/balancing/balancing_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "game/balancing/validation.h"
#include "support/scratch_directory.h"

namespace varnok::balancing {
namespace {

namespace fs = std::filesystem;

// The smallest content that loads: one tower with one floor of two levels.
const std::map<std::string, std::string> minimalContent = {
    {"balancing/ships/Ship.json",
     R"({"id": "ship", "template": "ship_t", "image": "i", "outline": "o", "lockedImage": "l",
         "flyInLength": 1.25, "flyOutLength": 0.75})"},
    {"balancing/floors/Floor.json", R"({
       "ship": "Ship",
       "shipUnlocks": [{"level": 1, "cost": 0}],
       "unlocks": [{"level": 2, "type": "Bonus_50"}],
       "balancing": [{"cost": 0, "productionRate": 1, "productionTime": 5, "shipCount": 1},
                     {"cost": 10, "productionRate": 2.5, "productionTime": 5, "shipCount": 1}]})"},
    {"balancing/towers/Start.json", R"({
       "id": "Tower_01", "doubleIncome": {"hours": 4}, "doubleIncomeMax": {"days": 1},
       "unlockBalancing": {"isFree": true, "previousTower": null, "costLevel": 0},
       "critBoostFactor": 2, "vipShipDuration": 30, "maxFloorLevel": 2,
       "floors": ["Floor"],
       "views": {"background": "b", "vipFloor": "v", "vipShip": "vs", "boostFloor": "bf",
                 "roof": "r", "constructionFloor": "c", "researchFloor": "rf",
                 "basementFloor": "bb", "floorTemplates": [{"template": "f1", "dockCount": 1}]}})"},
    {"balancing/tower_list.json", R"({"towers": ["Start"]})"},
    {"balancing/global.json", R"({
       "offlineEarnings": {"condition": "", "phases": [
         {"phaseTime": {"hours": 1}, "phaseFactor": 1}, {"phaseTime": {"hours": 3}, "phaseFactor": 0.5}]},
       "premiumAds": {"doubleIdleRewardCost": 10, "chestRewardCost": 5}})"},
    {"balancing/player_levels.json", R"({"levels": [
       {"xp": 10, "rewards": [{"rewardType": "Currency", "currencyType": "ZuvizUvov", "amount": 5}]},
       {"xp": 20, "rewards": [{"rewardType": "Item", "itemType": "Honey_1h", "amount": 1}]}]})"},
    {"balancing/application_links.json", R"({"iosLink": "ios", "androidLink": "android"})"},
};

class ContentLoader : public ::testing::Test {
 protected:
  // Also called by hand in the table test below, where it puts the minimal files back between two
  // rows.
  void SetUp() override {
    for (const auto& [file, text] : minimalContent) Write(file, text);
  }

  // Creates missing folders and truncates, so a replacement leaves nothing of the old text. Binary
  // mode keeps the bytes as given, which the comparison of folder and memory relies on. The stream
  // is a temporary, closed at the end of the statement, so the file is complete before anything
  // loads it.
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((dir / file).parent_path());
    std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
  }

  // The message of the load error, or "" when it loads.
  std::string LoadError() {
    // Only a ContentError becomes a message. Any other exception leaves the helper and fails the
    // test, so a wrong exception type cannot pass as a load error.
    try {
      LoadBalancing(dir);
    } catch (const ContentError& error) {
      return error.what();
    }
    return "";
  }
  // The same for documents in memory; it touches no folder, so its message can be compared with
  // the one from disk.
  static std::string LoadError(const ContentDocuments& documents) {
    try {
      LoadBalancing(documents);
    } catch (const ContentError& error) {
      return error.what();
    }
    return "";
  }

  // Has to stay above dir: members are initialised in order of declaration, and dir is a reference
  // to this object's path.
  testing::ScratchDirectory scratch;
  const fs::path& dir = scratch.Path();
};

TEST_F(ContentLoader, ReadsEveryRecordAndResolvesReferences) {
  const BalancingContent content = LoadBalancing(dir);
  const TowerBalancing* tower = content.towers.GetById("Tower_01");
  ASSERT_NE(tower, nullptr);
  // A record's name is its file name without the extension, here Start.json; the id, "Tower_01",
  // comes from the text. References between files use the name, GetById the id.
  EXPECT_EQ(tower->name, "Start");
  // {"days": 1} is 24 x 3600 = 86400 seconds.
  EXPECT_EQ(tower->DoubleIncomeAdBoostMax(), TimeSpan::FromSeconds(86400));
  ASSERT_EQ(tower->FloorCount(), 1);
  // Floors count from 1, so floor 1 is the first entry of the tower's list. Levels do too:
  // GetBalancing(2) below reads the second entry, with a rate of 2.5.
  const FloorBalancing* floor = tower->GetFloor(1);
  EXPECT_EQ(floor->name, "Floor");
  // The floor's text holds only the ship's name, "Ship". Reading the template and the image
  // through the floor shows that the name was resolved to the ship record.
  EXPECT_EQ(floor->ShipTemplate(), "ship_t");
  EXPECT_EQ(floor->GetShipConfig()->SmallImage(), "i");
  // The two flight lengths added: 1.25 + 0.75 = 2. These values are exact in binary, so an exact
  // comparison holds.
  EXPECT_EQ(floor->GetShipConfig()->MinimumDuration(), 2.0f);
  EXPECT_EQ(floor->GetBalancing(2)->productionRate, 2.5);
  EXPECT_EQ(floor->unlocks.entries.at(0).type, FloorUnlockType::Bonus_50);
  EXPECT_EQ(tower->GetFloorTemplate(1)->templateName, "f1");
  EXPECT_EQ(content.global.offlineEarnings.GetPhases().Entries().size(), 2u);
  // The condition in the minimal content is an empty text, and an empty condition list holds.
  EXPECT_TRUE(content.global.offlineEarnings.IsUnlocked());
  EXPECT_EQ(content.global.premiumAds.doubleIdleRewardCost, 10);
  // Players start at level 1, so the first entry of the list belongs to level 2 and the second,
  // with the honey, to level 3.
  EXPECT_EQ(content.playerLevels.GetRewards(3)->at(0), ItemReward(1, ItemTypes::Honey_1h));
  EXPECT_EQ(content.applicationLinks.androidLink, "android");
  EXPECT_TRUE(Validate(content).empty());
}

TEST_F(ContentLoader, RecordsReferToTowersInAnyOrder) {
  // The new tower names "Start" as its predecessor and has null as its first floor, which the
  // loader has to keep in place so that "Floor" remains floor 2.
  Write("balancing/towers/Second.json",
        R"({"id": "Tower_02", "doubleIncome": {}, "doubleIncomeMax": {},
            "unlockBalancing": {"isFree": false, "previousTower": "Start", "costLevel": 1},
            "critBoostFactor": 2, "vipShipDuration": 30, "maxFloorLevel": 2,
            "floors": [null, "Floor"],
            "views": {"background": "b", "vipFloor": "v", "vipShip": "vs", "boostFloor": "bf",
                      "roof": "r", "constructionFloor": "c", "researchFloor": "rf",
                      "basementFloor": "bb", "floorTemplates": [{"template": "f1", "dockCount": 1}]}})");
  // Second comes before the tower it refers to, so the reference cannot depend on Start having
  // been read already.
  Write("balancing/tower_list.json", R"({"towers": ["Second", "Start"]})");
  const BalancingContent content = LoadBalancing(dir);
  const TowerBalancing* second = content.towers.GetById("Tower_02");
  // Compares addresses: the predecessor is the very record in the tower table, not a copy of it.
  EXPECT_EQ(second->unlockBalancing.previousTower, content.towers.GetById("Tower_01"));
  EXPECT_EQ(second->GetFloor(1), nullptr);  // loaded as it stands, reported by the validation
  // The message counts from 0, so index 0 is the floor that GetFloor calls 1.
  EXPECT_EQ(Validate(content), (std::vector<Violation>{
                                   {"Second", "Tower contains a null Floor (idx: 0) !"}}));
}

TEST_F(ContentLoader, CrewVipAndPremiumBoostRecords) {
  // The null after the only character is deliberate: it has to survive loading and be reported by
  // Validate below.
  Write("balancing/crew_characters/Cast.json", R"({"characters": [
     {"id": "a_f", "species": "Alien", "gender": "Female", "portrait": "p", "figure": "f"}, null]})");
  Write("balancing/crew_names/Names.json", R"({"lists": [
     {"species": "Alien", "gender": "Female", "names": ["Xiva "]}]})");
  // Start now refers to the two crew files by name, "Cast" and "Names". The second rarity holds a
  // null among its perks, the other gap the validation has to find.
  Write("balancing/towers/Start.json", R"({
     "id": "Tower_01", "doubleIncome": {}, "doubleIncomeMax": {},
     "unlockBalancing": {"isFree": true, "previousTower": null, "costLevel": 0},
     "critBoostFactor": 2, "vipShipDuration": 30, "maxFloorLevel": 2, "floors": ["Floor"],
     "views": {"background": "b", "vipFloor": "v", "vipShip": "vs", "boostFloor": "bf",
               "roof": "r", "constructionFloor": "c", "researchFloor": "rf",
               "basementFloor": "bb", "floorTemplates": [{"template": "f1", "dockCount": 1}]},
     "crewMember": {"costBase": 100, "costFactor": 2, "costExceptions": [{"Key": 1, "Value": 5}],
       "rarities": [{"tier": 1, "chance": 0.75, "perks": [{"perks": [
         {"type": "Duration", "chance": 1, "minValue": -0.2, "maxValue": -0.1}]}]},
         {"tier": 2, "chance": 0.25, "perks": [null]}],
       "characters": "Cast", "names": "Names"}})");
  Write("balancing/vip.json", R"({"id": "vip_pass", "dailyZuvizUvov": 10,
     "periods": [{"start": "2026-12-24T20:00:00Z", "end": "2099-01-01T00:00:00Z"}]})");
  Write("balancing/global.json", R"({
     "offlineEarnings": {"condition": "", "phases": []},
     "premiumAds": {"doubleIdleRewardCost": 10, "chestRewardCost": 5},
     "premiumBoosts": {"offlineIncome": 1.5, "onlineIncome": 2, "shipSpeed": -0.25, "noAds": 1},
     "vip": {"unlockCondition": ""}})");
  const BalancingContent content = LoadBalancing(dir);
  const auto& crew = *content.towers.GetById("Tower_01")->crewMember;
  // The exception for key 1 replaces the computed cost of 100 by 5. Without an exception the base
  // is multiplied by the factor for each step after the first: the third costs 100 x 2 x 2 = 400.
  EXPECT_EQ(crew.GetCost(1), 5);
  EXPECT_EQ(crew.GetCost(3), 400);
  EXPECT_EQ(crew.rarities.at(0).perks.at(0)->perks.at(0).type, crewmember::CrewMemberPerkTypes::Duration);
  EXPECT_EQ(crew.GetCharacterById("a_f")->species, crewmember::CrewMemberSpecies::Alien);
  // A null character stays as an empty optional instead of being dropped, so the positions of the
  // others do not shift.
  EXPECT_FALSE(crew.characters.at(1).has_value());
  EXPECT_EQ(content.global.premiumBoosts.shipSpeed, -0.25F);
  // A tick is 100 nanoseconds. The first number is midnight at the start of 2026-12-24, to which
  // the 20 hours of the text are added; the end below is a midnight and needs nothing more.
  EXPECT_EQ(content.vip.periods.at(0).start, DateTime{639'336'672'000'000'000} + TimeSpan::FromSeconds(20 * 3600));
  EXPECT_EQ(content.vip.periods.at(0).end.ticks, 662'065'056'000'000'000);
  // The crew checks report with the tower's record name.
  EXPECT_EQ(Validate(content), (std::vector<Violation>{
                                   {"Start", "Found Crew Member Drop Entry with NULL perks!"},
                                   {"Start", "Character List contains NULL!"}}));

  // This start has a space instead of the T and lacks seconds and the Z. The loader refuses it
  // rather than guess a time zone, and the message leads to the exact entry through
  // periods[0].start.
  Write("balancing/vip.json", R"({"id": "vip_pass", "dailyZuvizUvov": 10,
     "periods": [{"start": "2026-12-24 20:00", "end": "2099-01-01T00:00:00Z"}]})");
  EXPECT_EQ(LoadError(), "balancing/vip.json: record vip, field periods[0].start: not a UTC "
                         "date-time \"YYYY-MM-DDTHH:MM:SSZ\": \"2026-12-24 20:00\"");
  // A valid record goes back first. A load reports a single error, so the bad date could otherwise
  // be the one reported instead of the missing list.
  Write("balancing/vip.json", R"({"id": "vip_pass", "dailyZuvizUvov": 10, "periods": []})");
  // Only the character list is unknown here; "Names" still exists from above, so the error has to
  // point at crewMember.characters.
  Write("balancing/towers/Start.json", R"({
     "id": "Tower_01", "doubleIncome": {}, "doubleIncomeMax": {},
     "unlockBalancing": {"isFree": true, "previousTower": null, "costLevel": 0},
     "critBoostFactor": 2, "vipShipDuration": 30, "maxFloorLevel": 2, "floors": ["Floor"],
     "views": {"background": "b", "vipFloor": "v", "vipShip": "vs", "boostFloor": "bf",
               "roof": "r", "constructionFloor": "c", "researchFloor": "rf",
               "basementFloor": "bb", "floorTemplates": [{"template": "f1", "dockCount": 1}]},
     "crewMember": {"costBase": 100, "costFactor": 2, "rarities": [],
       "characters": "Nobody", "names": "Names"}})");
  EXPECT_EQ(LoadError(), "balancing/towers/Start.json: record Start, field crewMember.characters: "
                         "no crew character list named \"Nobody\"");
}

TEST_F(ContentLoader, ConditionListsUseTheScriptText) {
  Write("balancing/global.json", R"({
     "offlineEarnings": {"condition": "PlatformCondition comp=isFalse platform=linux", "phases": []},
     "premiumAds": {"doubleIdleRewardCost": 10, "chestRewardCost": 5}})");
  const BalancingContent content = LoadBalancing(dir);
  // Counts the parsed conditions without evaluating them, so the result does not depend on the
  // platform running the test.
  EXPECT_EQ(content.global.offlineEarnings.condition.Count(), 1u);
}

TEST_F(ContentLoader, TheNotificationRecordReadsItsRemindersAndIsOptional) {
  // The minimal global record has no notifications field, which must load as an empty list and not
  // as a missing field.
  EXPECT_TRUE(LoadBalancing(dir).global.notifications.notifications.empty()) << "none without the record";
  Write("balancing/global.json", R"({
     "offlineEarnings": {"phases": []},
     "notifications": {"condition": "PlatformCondition comp=isFalse platform=linux",
       "notifications": [{"time": {"days": 1, "hours": 9}, "text": "Come back"}],
       "tutorialNotificationDelay": {"hours": 4},
       "tutorialNotificationText": {"title": "Tower", "text": "Finish it"}},
     "premiumAds": {"doubleIdleRewardCost": 10, "chestRewardCost": 5}})");
  // Copied out of the loaded content, which is a temporary and gone at the end of this statement;
  // a reference would dangle.
  const GlobalNotificationBalancing notifications = LoadBalancing(dir).global.notifications;
  EXPECT_FALSE(notifications.IsUnlocked());
  // The general condition above is false, yet the tutorial reminder is still allowed: it has a
  // condition of its own, which the record leaves out.
  EXPECT_TRUE(notifications.ShouldShowTutorialNotification()) << "an absent condition holds";
  ASSERT_EQ(notifications.Notificatons().size(), 1u);
  // The parts of a time add up: 1 day + 9 hours = 33 hours.
  EXPECT_EQ(notifications.Notificatons()[0].time.ToTimeSpan(), TimeSpan::FromSeconds(33 * 3600));
  EXPECT_EQ(notifications.Notificatons()[0].Text(), "Come back");
  EXPECT_EQ(notifications.TutorialNotificationDelay(), TimeSpan::FromSeconds(4 * 3600));
  EXPECT_EQ(notifications.TutorialNotificationText().text, "Finish it");
}

TEST_F(ContentLoader, MalformedFilesNameFileRecordAndField) {
  // Each row replaces one file of the minimal content and gives the start of the message expected.
  // A prefix is enough, so the row with the trailing comma can stop before the JSON parser's own
  // words. The misspelt "balancnig" is deliberate: an unknown field is an error and not skipped.
  // Where several fields are missing, as in the tower with only an id, the message names the first
  // one.
  const struct {
    const char* file;
    const char* text;
    std::string error;
  } cases[] = {
      {"balancing/floors/Floor.json", R"({"ship": "Ship", "shipUnlocks": [], "unlocks": [],
          "balancing": [{"cost": 0, "productionRate": "fast", "productionTime": 5, "shipCount": 1}]})",
       "balancing/floors/Floor.json: record Floor, field balancing[0].productionRate: expected a "
       "number, found a string"},
      {"balancing/floors/Floor.json", R"({"ship": "Ship", "shipUnlocks": [], "unlocks": [],
          "balancing": [{"cost": 0, "productionRate": 1, "productionTime": 5}]})",
       "balancing/floors/Floor.json: record Floor, field balancing[0].shipCount: missing"},
      {"balancing/floors/Floor.json", R"({"ship": "Ship", "shipUnlocks": [], "unlocks": [],
          "balancing": [], "balancnig": []})",
       "balancing/floors/Floor.json: record Floor, field balancnig: unknown field"},
      {"balancing/floors/Floor.json", R"({"ship": "Ship", "shipUnlocks": [],
          "unlocks": [{"level": 2, "type": "Bonus_75"}], "balancing": []})",
       "balancing/floors/Floor.json: record Floor, field unlocks[0].type: expected one of None, "
       "Auto_Unload, New_Ship, Bonus_50, Bonus_100, found \"Bonus_75\""},
      {"balancing/floors/Floor.json", R"({"ship": "Boat", "shipUnlocks": [], "unlocks": [],
          "balancing": []})",
       "balancing/floors/Floor.json: record Floor, field ship: no ship named \"Boat\""},
      {"balancing/floors/Floor.json", R"({"ship": "Ship", "shipUnlocks": [{"level": 1.5, "cost": 0}],
          "unlocks": [], "balancing": []})",
       "balancing/floors/Floor.json: record Floor, field shipUnlocks[0].level: expected a whole "
       "number, found the number 1.5"},
      {"balancing/floors/Floor.json", R"({"ship": "Ship", "shipUnlocks": [{"level": 3000000000, "cost": 0}],
          "unlocks": [], "balancing": []})",
       "balancing/floors/Floor.json: record Floor, field shipUnlocks[0].level: the number "
       "3000000000 is out of the 32-bit range"},
      {"balancing/floors/Floor.json", R"({"ship": "Ship", "shipUnlocks": {}, "unlocks": [],
          "balancing": []})",
       "balancing/floors/Floor.json: record Floor, field shipUnlocks: expected a list, found an "
       "object"},
      {"balancing/floors/Floor.json", R"([1, 2])",
       "balancing/floors/Floor.json: record Floor: expected an object, found a list"},
      {"balancing/tower_list.json", R"({"towers": ["Start", null]})",
       "balancing/tower_list.json: record tower_list, field towers[1]: expected a string, found "
       "null"},
      {"balancing/tower_list.json", R"({"towers": ["Start"],})",
       "balancing/tower_list.json: record tower_list: invalid JSON: "},
      {"balancing/towers/Start.json", R"({"id": "Tower_01"})",
       "balancing/towers/Start.json: record Start, field doubleIncome: missing"},
      {"balancing/global.json", R"({"offlineEarnings": {"condition": "NoSuchCondition x=1",
          "phases": []}, "premiumAds": {"doubleIdleRewardCost": 10, "chestRewardCost": 5}})",
       "balancing/global.json: record global, field offlineEarnings.condition: not a condition "
       "list:\nline 1: unknown condition class \"NoSuchCondition\""},
      {"balancing/global.json", R"({"offlineEarnings": {"phases": [{"phaseTime": {"hours": true},
          "phaseFactor": 1}]}, "premiumAds": {"doubleIdleRewardCost": 10, "chestRewardCost": 5}})",
       "balancing/global.json: record global, field offlineEarnings.phases[0].phaseTime.hours: "
       "expected a whole number, found a boolean"},
      {"balancing/player_levels.json", R"({"levels": [{"xp": 1, "rewards": [{"rewardType": 0,
          "amount": 5}]}]})",
       "balancing/player_levels.json: record player_levels, field levels[0].rewards[0].rewardType: "
       "expected one of Currency, Item, found the number 0"},
  };
  for (const auto& c : cases) {
    // Restores all the minimal files. Without it the broken file of an earlier row would remain
    // and could fail the load before this row's file is read.
    SetUp();
    Write(c.file, c.text);
    const std::string error = LoadError();
    // If the load succeeds or the message is shorter, substr gives what there is and the
    // comparison fails in the normal way, with the file and its text printed.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.file << "\n" << c.text;
    ContentDocuments documents(minimalContent.begin(), minimalContent.end());
    // Replaces the minimal text under the same key, giving the documents in memory the same
    // content as the folder.
    documents[c.file] = c.text;
    // Compares the whole messages, including the part after the prefix, so both ways of loading
    // have to word an error alike.
    EXPECT_EQ(LoadError(documents), error) << "the same from memory: " << c.file;
  }
}

TEST_F(ContentLoader, TheItemShopReadsItsThreeSectionsAndIsOptional) {
  // The minimal content has no item_shop.json at all, so a missing file is accepted here, unlike
  // global.json in a later test.
  EXPECT_TRUE(LoadBalancing(dir).itemShop.boosts.empty());
  Write("balancing/item_shop.json",
        R"({"boosts": [{"item": "Boost_x10_2h", "itemAmount": 2, "cost": 80}],
            "instantCreditsItems": [{"item": "Honey_3h", "cost": 30,
                                     "activationCondition": "PlatformCondition comp=isFalse platform=linux"}],
            "instantCredits": [{"duration": {"hours": 12}, "cost": 70, "backgroundIdx": 1}]})");
  // Copied for the same reason as the notifications: the content it comes from lives only until
  // the end of the statement.
  const ItemShopBalancing shop = LoadBalancing(dir).itemShop;
  ASSERT_EQ(shop.boosts.size(), 1u);
  EXPECT_EQ(shop.boosts[0].item, ItemTypes::Boost_x10_2h);
  EXPECT_EQ(shop.boosts[0].itemAmount, 2);
  EXPECT_EQ(shop.boosts[0].cost, 80);
  EXPECT_TRUE(shop.boosts[0].activationCondition.Evaluate()) << "no condition: always offered";
  ASSERT_EQ(shop.instantCreditsItems.size(), 1u);
  EXPECT_EQ(shop.instantCreditsItems[0].item, ItemTypes::Honey_3h);
  // The same condition text as in the notification test, and false here as well. The item is still
  // loaded: the condition decides about offering it, not about reading it.
  EXPECT_FALSE(shop.instantCreditsItems[0].activationCondition.Evaluate());
  ASSERT_EQ(shop.instantCredits.size(), 1u);
  EXPECT_EQ(shop.instantCredits[0].duration.ToTimeSpan(), TimeSpan::FromSeconds(12 * 3600));
  EXPECT_EQ(shop.instantCredits[0].backgroundIdx, 1);

  // No item type has this name. The test only looks for the name in the message, so the wording
  // and the list of permitted items may change without breaking it.
  Write("balancing/item_shop.json", R"({"boosts": [{"item": "Boost_x3_1h", "itemAmount": 1, "cost": 1}]})");
  EXPECT_NE(LoadError().find("Boost_x3_1h"), std::string::npos) << LoadError();
}

TEST_F(ContentLoader, MissingFilesAndDirectories) {
  fs::remove(dir / "balancing/global.json");
  EXPECT_EQ(LoadError(), "balancing/global.json: cannot open the file");
  // In memory there is no file to open, but a document left out has to give the same message as a
  // file removed from the folder.
  ContentDocuments documents(minimalContent.begin(), minimalContent.end());
  documents.erase("balancing/global.json");
  EXPECT_EQ(LoadError(documents), "balancing/global.json: cannot open the file");
  // For a folder that does not exist only the exception type is fixed, not the message.
  EXPECT_THROW(LoadBalancing(dir / "nowhere"), ContentError);
}

// The folder holds what the loader reads, and nothing else: files outside the record folders,
// other extensions and sub-folders stay out.
TEST_F(ContentLoader, ReadsTheFolderIntoDocumentsThatLoadAlike) {
  // Each extra file tries one way of slipping in: a wrong extension in a record folder, a
  // sub-folder with the name of a real record, an unknown name directly under balancing, and a
  // folder outside it. "{}" would not load as a ship, so reading the one in the sub-folder would
  // also show as a load error.
  Write("balancing/ships/notes.txt", "not a record");
  Write("balancing/ships/old/Ship.json", "{}");
  Write("balancing/unused.json", "{}");
  Write("languages/en.json", "{}");
  const ContentDocuments documents = ReadBalancingDocuments(dir);
  // Compares whole maps: the keys have to be paths relative to the folder, written with forward
  // slashes, and the texts have to match byte for byte.
  EXPECT_EQ(documents, ContentDocuments(minimalContent.begin(), minimalContent.end()));
  const BalancingContent content = LoadBalancing(documents);
  ASSERT_NE(content.towers.GetById("Tower_01"), nullptr);
  EXPECT_EQ(content.towers.GetById("Tower_01")->GetFloor(1)->ShipTemplate(), "ship_t");
  EXPECT_TRUE(Validate(content).empty());
}

// The content the game ships: the rules hold and the first game has what it needs.
TEST(ShippedContent, LoadsValidatesAndMakesAFirstGame) {
  const BalancingContent content = LoadBalancing(VARNOK_CONTENT_DIR);
  // Compared with an empty list instead of asking empty(), so that a failure prints the
  // violations.
  EXPECT_EQ(Validate(content), std::vector<Violation>{});
  EXPECT_TRUE(content.global.notifications.IsUnlocked());
  EXPECT_FALSE(content.global.notifications.Notificatons().empty());
  const TowerBalancing* first = content.towers.GetById("Tower_01");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->unlockBalancing.isFree);
  EXPECT_GE(first->FloorCount(), 8);
  // Floors count from 1, hence the inclusive bound.
  for (int f = 1; f <= first->FloorCount(); ++f) {
    const FloorBalancing* floor = first->GetFloor(f);
    // An ASSERT, because the pointer is used right after it.
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->MaxShipCount(), 4) << f;
    // Each floor needs exactly as many level entries as the tower's maximum, so no level that can
    // be reached lacks its numbers and none is left over.
    EXPECT_EQ(floor->LevelCount(), first->MaxFloorLevel()) << f;
    // Ships count from 0 here, unlike floors and levels. The loop starts at 1 to compare each of
    // the four with the one before; two ships unlocking at the same level would fail.
    for (int ship = 1; ship < 4; ++ship)
      EXPECT_GT(floor->GetUnlockLevelForShip(ship), floor->GetUnlockLevelForShip(ship - 1)) << f;
    EXPECT_FALSE(floor->unlocks.entries.empty()) << f;
  }
  EXPECT_EQ(first->GetFloor(1)->GetUnlockUpgradeCost(), 0);  // claimed by the first start
  const auto towers = content.towers.AllTowers();
  // Stops the test before towers[1] is read from a list that is too short.
  ASSERT_GE(towers.size(), 2u);
  EXPECT_FALSE(towers[1]->unlockBalancing.isFree);
  // Compares addresses, so the second tower must follow the record found as "Tower_01" above.
  EXPECT_EQ(towers[1]->unlockBalancing.previousTower, first);
  EXPECT_GT(towers[1]->UnlockCost(), 0);
  EXPECT_GE(content.playerLevels.MaxLevel(), 15);
  // Starts at 2, since level 1 is where a player begins and has no reward entry. Each later level
  // needs at least one reward: at(0) throws on an empty list.
  for (int level = 2; level <= content.playerLevels.MaxLevel(); ++level) {
    const RewardEntry& reward = content.playerLevels.GetRewards(level)->at(0);
    // The first reward of a level is either an item or this one currency; the currency type only
    // matters when the reward is not an item.
    EXPECT_TRUE(reward.rewardType == RewardType::Item ||
                reward.currencyType == CurrencyTypes::ZuvizUvov)
        << level;
  }
  EXPECT_FALSE(content.global.offlineEarnings.phases.empty());
  // Every tower hires crew; the default content ships no VIP period.
  for (const TowerBalancing* tower : towers) {
    // Checked with ASSERT because the crew record is optional and is dereferenced in the next
    // line.
    ASSERT_TRUE(tower->crewMember) << tower->id;
    EXPECT_FALSE(tower->crewMember->characters.empty()) << tower->id;
  }
  // The VIP record has to be there with its id even though it lists no period, so periods can be
  // added later without touching anything else.
  EXPECT_FALSE(content.vip.id.empty());
  EXPECT_TRUE(content.vip.periods.empty());
  EXPECT_TRUE(content.global.vip.unlockCondition.Evaluate());
  EXPECT_FALSE(content.itemShop.boosts.empty());
  EXPECT_FALSE(content.itemShop.instantCreditsItems.empty());
  EXPECT_FALSE(content.itemShop.instantCredits.empty());
}

}  // namespace
}  // namespace varnok::balancing
