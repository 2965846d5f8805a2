#include "game/balancing/balancing_loader.h"

#include <algorithm>
#include <map>
#include <string>

#include "statemachine/script_text.h"

namespace varnok::balancing {

namespace statemachine = com::varnokgames::statemachine;
using statemachine::conditions::ConditionList;

namespace {

// The records that references resolve to, by name.
struct ContentTables {
  std::map<std::string, const TowerBalancing*, std::less<>> towers;
  std::map<std::string, const FloorBalancing*, std::less<>> floors;
  std::map<std::string, const ShipConfig*, std::less<>> ships;
};

const ContentTables& tables(const RecordReader& node) {
  return *static_cast<const ContentTables*>(node.Context());
}

template <class T>
const T* resolve(const RecordReader& node, const std::map<std::string, const T*, std::less<>>& table,
                 const char* kind, bool nullable) {
  if (nullable && node.IsNull()) return nullptr;
  std::string name;
  node.Read(name);
  const auto found = table.find(name);
  if (found == table.end()) node.Fail(std::string("no ") + kind + " named \"" + name + "\"");
  return found->second;
}

constexpr EnumName floorUnlockTypeNames[] = {
    {0, "None"}, {1, "Auto_Unload"}, {2, "New_Ship"}, {3, "Bonus_50"}, {4, "Bonus_100"},
};
constexpr EnumName rewardTypeNames[] = {{0, "Currency"}, {1, "Item"}};
constexpr EnumName currencyTypeNames[] = {
    {0, "Credits"}, {1, "ZuvizUvov"}, {2, "Microchips"}, {3, "Energy"},
};
constexpr EnumName itemTypeNames[] = {
    {0, "Unknown"},       {1, "Boost_x2_1h"},    {2, "Boost_x2_12h"},
    {3, "Boost_x5_7d"},   {4, "Boost_x10_2h"},   {5, "Boost_x10_12h"},
    {6, "Boost_x100_30m"}, {7, "Honey_1h"},      {8, "Honey_3h"},
};

}  // namespace

// Enumerations, references and condition lists. They live in this namespace so that the
// generic readers of content_reader.h find them.

std::span<const EnumName> EnumNames(FloorUnlockType) { return floorUnlockTypeNames; }
std::span<const EnumName> EnumNames(RewardType) { return rewardTypeNames; }
std::span<const EnumName> EnumNames(CurrencyTypes) { return currencyTypeNames; }
std::span<const EnumName> EnumNames(ItemTypes) { return itemTypeNames; }

void Read(RecordReader& node, const ShipConfig*& out) {
  out = resolve(node, tables(node).ships, "ship", false);
}
void Read(RecordReader& node, const TowerBalancing*& out) {
  out = resolve(node, tables(node).towers, "tower", false);
}

void Read(RecordReader& node, ConditionList& out) {
  std::string body;
  node.Read(body);
  out.Clear();
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return;
  try {
    const statemachine::Script script =
        statemachine::CompileScript("conditions content { " + body + "\n}\n");
    out = script.at(0).conditions;
  } catch (const statemachine::ScriptError& error) {
    node.Fail(std::string("not a condition list:\n") + error.what());
  }
}

// The schemas, one per record kind.

void ReadFields(RecordReader& r, VKTimeSpan& out) {
  OptionalField(r, "days", out.days);
  OptionalField(r, "hours", out.hours);
  OptionalField(r, "minutes", out.minutes);
  OptionalField(r, "seconds", out.seconds);
}

void ReadFields(RecordReader& r, ShipConfig& out) {
  Field(r, "id", out.id);
  Field(r, "template", out.shipTemplate);
  Field(r, "image", out.image);
  OptionalField(r, "smallImage", out.smallImage);
  Field(r, "outline", out.outline);
  Field(r, "lockedImage", out.lockedImage);
}

void ReadFields(RecordReader& r, ShipUnlockEntry& out) {
  Field(r, "level", out.level);
  Field(r, "cost", out.cost);
}

void ReadFields(RecordReader& r, FloorUnlockEntry& out) {
  Field(r, "level", out.level);
  Field(r, "type", out.type);
}

void ReadFields(RecordReader& r, FloorBalancingEntry& out) {
  Field(r, "cost", out.cost);
  Field(r, "productionRate", out.productionRate);
  Field(r, "productionTime", out.productionTime);
  Field(r, "shipCount", out.shipCount);
}

void ReadFields(RecordReader& r, FloorBalancing& out) {
  Field(r, "ship", out.ship);
  Field(r, "shipUnlocks", out.shipUnlocks);
  Field(r, "unlocks", out.unlocks.entries);
  Field(r, "balancing", out.balancing);
}

void ReadFields(RecordReader& r, TowerUnlockBalancing& out) {
  Field(r, "isFree", out.isFree);
  RecordReader previous = r.Member("previousTower");
  out.previousTower = resolve(previous, tables(r).towers, "tower", true);
  Field(r, "costLevel", out.costLevel);
}

void ReadFields(RecordReader& r, FloorTemplate& out) {
  Field(r, "template", out.templateName);
  Field(r, "dockCount", out.dockCount);
}

void ReadFields(RecordReader& r, TowerViewTemplates& out) {
  Field(r, "background", out.background);
  Field(r, "vipFloor", out.vipFloor);
  Field(r, "vipShip", out.vipShip);
  Field(r, "boostFloor", out.boostFloor);
  Field(r, "roof", out.roof);
  Field(r, "constructionFloor", out.constructionFloor);
  Field(r, "researchFloor", out.researchFloor);
  Field(r, "basementFloor", out.basementFloor);
  Field(r, "floorTemplates", out.floorTemplates);
}

void ReadFields(RecordReader& r, TowerBalancing& out) {
  Field(r, "id", out.id);
  Field(r, "doubleIncome", out.doubleIncome);
  Field(r, "doubleIncomeMax", out.doubleIncomeMax);
  Field(r, "unlockBalancing", out.unlockBalancing);
  Field(r, "critBoostFactor", out.critBoostFactor);
  Field(r, "vipShipDuration", out.vipShipDuration);
  Field(r, "maxFloorLevel", out.maxFloorLevel);
  // A null entry stays an empty floor reference, which the validation reports.
  RecordReader floors = r.Member("floors");
  out.floors.clear();
  for (size_t i = 0; i < floors.Size(); ++i)
    out.floors.push_back(resolve(floors.Element(i), tables(r).floors, "floor", true));
  Field(r, "views", out.views);
}

void ReadFields(RecordReader& r, TowersList& out) { Field(r, "towers", out.towers); }

void ReadFields(RecordReader& r, OfflineEarningsPhase& out) {
  Field(r, "phaseTime", out.phaseTime);
  Field(r, "phaseFactor", out.phaseFactor);
}

void ReadFields(RecordReader& r, GlobalOfflineEarningsBalancing& out) {
  OptionalField(r, "condition", out.condition);
  Field(r, "phases", out.phases);
}

void ReadFields(RecordReader& r, NotificationTextBalancing& out) {
  OptionalField(r, "title", out.title);
  Field(r, "text", out.text);
}

void ReadFields(RecordReader& r, NotificationEntry& out) {
  Field(r, "time", out.time);
  Field(r, "text", out.text);
}

void ReadFields(RecordReader& r, GlobalNotificationBalancing& out) {
  OptionalField(r, "condition", out.condition);
  Field(r, "notifications", out.notifications);
  OptionalField(r, "minigameEnergyFullNotification", out.minigameEnergyFullNotification);
  OptionalField(r, "minigameUseEnergyReminder", out.minigameUseEnergyReminder);
  Field(r, "tutorialNotificationDelay", out.tutorialNotificationDelay);
  Field(r, "tutorialNotificationText", out.tutorialNotificationText);
  OptionalField(r, "tutorialNotificationCondition", out.tutorialNotificationCondition);
}

void ReadFields(RecordReader& r, GlobalPremiumAdsBalancing& out) {
  Field(r, "doubleIdleRewardCost", out.doubleIdleRewardCost);
  Field(r, "chestRewardCost", out.chestRewardCost);
}

void ReadFields(RecordReader& r, boosts::PremiumBoostAmounts& out) {
  Field(r, "offlineIncome", out.offlineIncome);
  Field(r, "onlineIncome", out.onlineIncome);
  Field(r, "shipSpeed", out.shipSpeed);
  Field(r, "noAds", out.noAds);
}

void ReadFields(RecordReader& r, GlobalBalancing& out) {
  Field(r, "offlineEarnings", out.offlineEarnings);
  // Without the record the game schedules no reminders.
  OptionalField(r, "notifications", out.notifications);
  Field(r, "premiumAds", out.premiumAds);
  OptionalField(r, "premiumBoosts", out.premiumBoosts);
}

void ReadFields(RecordReader& r, RewardEntry& out) {
  Field(r, "rewardType", out.rewardType);
  OptionalField(r, "currencyType", out.currencyType);
  OptionalField(r, "itemType", out.itemType);
  Field(r, "amount", out.amount);
}

void ReadFields(RecordReader& r, PlayerLevelEntry& out) {
  Field(r, "xp", out.xp);
  Field(r, "rewards", out.rewards);
}

void ReadFields(RecordReader& r, PlayerLevelBalancing& out) { Field(r, "levels", out.levels); }

void ReadFields(RecordReader& r, ApplicationLinks& out) {
  Field(r, "iosLink", out.iosLink);
  Field(r, "androidLink", out.androidLink);
}

namespace {

const std::filesystem::path balancingDir = "balancing";

// Reads the record in `relative` (a path inside the content directory) through its schema.
template <class T>
void readRecord(const std::filesystem::path& contentDir, const std::filesystem::path& relative,
                const ContentTables& tables, T& out) {
  out.name = relative.stem().string();
  ContentDocument document(contentDir / relative, relative.generic_string(), out.name);
  document.SetContext(&tables);
  RecordReader root = document.Root();
  Read(root, out);
}

// The .json files of a record folder, by name; a missing folder holds none.
std::vector<std::filesystem::path> recordFiles(const std::filesystem::path& contentDir,
                                               const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(contentDir / folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".json")
      files.push_back(folder / entry.path().filename());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Makes an empty record per file of the folder, so that references resolve whatever the order
// in which the records are read.
template <class T>
std::vector<std::pair<std::filesystem::path, T*>> declareRecords(
    const std::filesystem::path& contentDir, const std::filesystem::path& folder,
    std::vector<std::unique_ptr<T>>& records, std::map<std::string, const T*, std::less<>>& table) {
  std::vector<std::pair<std::filesystem::path, T*>> declared;
  for (const std::filesystem::path& file : recordFiles(contentDir, folder)) {
    T* record = records.emplace_back(std::make_unique<T>()).get();
    record->name = file.stem().string();
    table.emplace(record->name, record);
    declared.emplace_back(file, record);
  }
  return declared;
}

}  // namespace

BalancingContent LoadBalancing(const std::filesystem::path& contentDir) {
  if (!std::filesystem::is_directory(contentDir))
    throw ContentError(contentDir.string() + ": not a content directory");
  BalancingContent content;
  ContentTables tables;
  const auto ships =
      declareRecords(contentDir, balancingDir / "ships", content.shipRecords, tables.ships);
  const auto floors =
      declareRecords(contentDir, balancingDir / "floors", content.floorRecords, tables.floors);
  const auto towers =
      declareRecords(contentDir, balancingDir / "towers", content.towerRecords, tables.towers);
  for (const auto& [file, record] : ships) readRecord(contentDir, file, tables, *record);
  for (const auto& [file, record] : floors) readRecord(contentDir, file, tables, *record);
  for (const auto& [file, record] : towers) readRecord(contentDir, file, tables, *record);
  readRecord(contentDir, balancingDir / "tower_list.json", tables, content.towers);
  readRecord(contentDir, balancingDir / "global.json", tables, content.global);
  readRecord(contentDir, balancingDir / "player_levels.json", tables, content.playerLevels);
  readRecord(contentDir, balancingDir / "application_links.json", tables,
             content.applicationLinks);
  return content;
}

std::filesystem::path DefaultContentDirectory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("content") : self.parent_path() / "content";
}

}  // namespace varnok::balancing
