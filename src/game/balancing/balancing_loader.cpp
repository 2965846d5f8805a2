/*
 * Builds one BalancingContent out of the JSON documents of the content directory. Loading takes
 * two passes: an empty record is first made for each document in the record folders and entered by
 * name in ContentTables, then the documents are read through the ReadFields schemas. The tables
 * travel with a document as its context, and references in it become pointers to the declared
 * records, or copies in the case of the crew lists. Because of those copies the crew lists must be
 * read before the towers. Whatever the order of the other records, their addresses are fixed
 * before the first field is read.
 */
#include "game/balancing/balancing_loader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "statemachine/script_text.h"

namespace varnok::balancing {

namespace statemachine = com::varnokgames::statemachine;
using statemachine::conditions::ConditionList;

namespace {

// The shared crew lists that the towers' crew configurations name.
struct CrewCharacterList {
  std::string name;
  // Copied whole into each drop configuration that names this list, empty entries included.
  std::vector<std::optional<crewmember::CrewMemberCharacterConfig>> characters;
};
struct CrewNamesList {
  std::string name;
  std::vector<std::optional<crewmember::CrewMemberNamesConfig>> lists;
};

// The records that references resolve to, by name.
struct ContentTables {
  std::map<std::string, const TowerBalancing*, std::less<>> towers;
  std::map<std::string, const FloorBalancing*, std::less<>> floors;
  std::map<std::string, const ShipConfig*, std::less<>> ships;
  std::map<std::string, const SymbolMatchSymbolConfig*, std::less<>> symbols;
  std::map<std::string, const CrewCharacterList*, std::less<>> crewCharacters;
  std::map<std::string, const CrewNamesList*, std::less<>> crewNames;
};

// The context is an untyped pointer, so this cast holds only for nodes of a document on which
// readRecord has set its ContentTables.
const ContentTables& tables(const RecordReader& node) {
  return *static_cast<const ContentTables*>(node.Context());
}

// Reads a record's name from the node and looks it up among the declared records of its kind. With
// `nullable`, a JSON null gives a null pointer instead of a lookup. The record returned may still
// be unread, so a caller may keep its address but may use its fields only if its document was read
// earlier.
template <class T>
const T* resolve(const RecordReader& node, const std::map<std::string, const T*, std::less<>>& table,
                 const char* kind, bool nullable) {
  if (nullable && node.IsNull()) return nullptr;
  std::string name;
  node.Read(name);
  const auto found = table.find(name);
  // Fail must not return here, as the next line dereferences the iterator.
  if (found == table.end()) node.Fail(std::string("no ") + kind + " named \"" + name + "\"");
  return found->second;
}

// In these tables the number is the enumerator's value and the string its spelling in the content,
// so both must change together with the enum.
constexpr EnumName floorUnlockTypeNames[] = {
    {0, "None"}, {1, "Auto_Unload"}, {2, "New_Ship"}, {3, "Bonus_50"}, {4, "Bonus_100"},
};
constexpr EnumName rewardTypeNames[] = {{0, "Currency"}, {1, "Item"}};
constexpr EnumName currencyTypeNames[] = {
    {0, "Credits"}, {1, "ZuvizUvov"}, {2, "Microchips"}, {3, "Energy"},
};
// Used in both directions: EnumNames hands it to the reader, and ItemTypeName turns a value back
// into its text.
constexpr EnumName itemTypeNames[] = {
    {0, "Unknown"},       {1, "Boost_x2_1h"},    {2, "Boost_x2_12h"},
    {3, "Boost_x5_7d"},   {4, "Boost_x10_2h"},   {5, "Boost_x10_12h"},
    {6, "Boost_x100_30m"}, {7, "Honey_1h"},      {8, "Honey_3h"},
};

constexpr EnumName perkTypeNames[] = {
    {0, "None"},     {1, "Income"},          {2, "OfflineIncome"},
    {3, "Duration"}, {4, "ExtraLootChance"}, {5, "BonusLevel"},
};
constexpr EnumName speciesNames[] = {{0, "Human"}, {1, "Alien"}};
constexpr EnumName genderNames[] = {{0, "Male"}, {1, "Female"}};

// "YYYY-MM-DDTHH:MM:SSZ", a UTC date-time.
bool parseUtc(const std::string& text, DateTime& out) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  // The closing %c catches text after the Z: a plain date-time fills six fields, while
  // "2024-05-01T00:00:00Zx" fills seven and is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%c", &year, &month, &day, &hour, &minute,
                  &second, &tail) != 6)
    return false;
  // A year of at least 1 keeps the day count below from going negative, and `out` stays untouched
  // when a range check fails.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 59)
    return false;
  // Days from 0001-01-01 in the proleptic Gregorian calendar.
  const int y = month <= 2 ? year - 1 : year;
  // Years are counted from March here, which puts the leap day last in its year. Since y is at
  // least 0, plain division gives the 400-year era without a correction for negative years.
  const int era = y / 400;
  const int yoe = y - era * 400;
  // (153 * m + 2) / 5 is the number of days before month m, with March as 0: 0 for March, 31 for
  // April, 61 for May and 306 for January.
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years have 146097 days. For 2000-03-01 the era is 5 and doe is 0, which gives
  // 730485, and 730179 once the 306 days are taken off; 0001-01-01 comes out as 0.
  const int64_t daysFromMarch0000 = int64_t{era} * 146097 + doe;
  // 0000-03-01 lies 306 days before 0001-01-01.
  const int64_t days = daysFromMarch0000 - 306;
  // The hour is widened first so that the seconds of the day are multiplied into ticks in 64 bits.
  // 01:00:30 adds 3630 seconds to the day's start.
  out = DateTime{days * TicksPerDay + ((int64_t{hour} * 60 + minute) * 60 + second) * TicksPerSecond};
  return true;
}

}  // namespace

// Gives an item the spelling the content uses. A value that is not in the table reads "Unknown",
// the same text as value 0.
std::string ItemTypeName(ItemTypes item) {
  const auto name = statemachine::EnumNameOf(itemTypeNames, static_cast<int32_t>(item));
  return std::string(name.value_or("Unknown"));
}

// Enumerations, references and condition lists. They live in this namespace so that the
// generic readers of content_reader.h find them.

std::span<const EnumName> EnumNames(FloorUnlockType) { return floorUnlockTypeNames; }
std::span<const EnumName> EnumNames(RewardType) { return rewardTypeNames; }
std::span<const EnumName> EnumNames(CurrencyTypes) { return currencyTypeNames; }
std::span<const EnumName> EnumNames(ItemTypes) { return itemTypeNames; }

// The three reference readers pass false for `nullable`, so a null in the content is not taken as
// an empty reference. Fields that allow one call resolve themselves.
void Read(RecordReader& node, const ShipConfig*& out) {
  out = resolve(node, tables(node).ships, "ship", false);
}
void Read(RecordReader& node, const SymbolMatchSymbolConfig*& out) {
  out = resolve(node, tables(node).symbols, "symbol", false);
}
void Read(RecordReader& node, const TowerBalancing*& out) {
  out = resolve(node, tables(node).towers, "tower", false);
}

// Dates are authored as text; a text that parseUtc refuses is quoted in the error so that it can
// be found in the content.
void Read(RecordReader& node, DateTime& out) {
  std::string text;
  node.Read(text);
  if (!parseUtc(text, out)) node.Fail("not a UTC date-time \"YYYY-MM-DDTHH:MM:SSZ\": \"" + text + "\"");
}

// Reads conditions written in the script language. The text is only the inside of a block, so it
// is wrapped in a block of its own, compiled as a whole script, and the conditions of the first
// entry are taken over.
void Read(RecordReader& node, ConditionList& out) {
  std::string body;
  node.Read(body);
  // Cleared before the blank test, so an empty or whitespace-only text gives an empty list and not
  // what `out` held before.
  out.Clear();
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return;
  try {
    const statemachine::Script script =
        statemachine::CompileScript("conditions content { " + body + "\n}\n");
    out = script.at(0).conditions;
  } catch (const statemachine::ScriptError& error) {
    // The script error is passed on through the node, which ties the message to the content being
    // read and not just to the wrapped script.
    node.Fail(std::string("not a condition list:\n") + error.what());
  }
}

// The schemas, one per record kind.

void ReadFields(RecordReader& r, VKTimeSpan& out) {
  // The parts are separate and each may be left out, so a span can be authored as hours alone.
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
  Field(r, "flyInLength", out.flyInLength);
  Field(r, "flyOutLength", out.flyOutLength);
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
  // Stored as a pointer to the declared ship, so several floors may name the same ship and share
  // one record.
  Field(r, "ship", out.ship);
  Field(r, "shipUnlocks", out.shipUnlocks);
  // Reads straight into the wrapper's entries, so the content has a plain list under "unlocks"
  // without a nested "entries" key.
  Field(r, "unlocks", out.unlocks.entries);
  Field(r, "balancing", out.balancing);
}

void ReadFields(RecordReader& r, TowerUnlockBalancing& out) {
  Field(r, "isFree", out.isFree);
  // Resolved by hand because null is allowed here and means that no tower comes before. The
  // previous tower may not have been read yet, as towers are read in the order of their file
  // names, so its address is stored and its fields are left alone.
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

}  // namespace varnok::balancing

namespace varnok::crewmember {

// These overloads stand in the crew namespace, and not beside the other EnumNames, so that the
// generic readers find them through the type of their argument. The tables they return are the
// ones above.
std::span<const balancing::EnumName> EnumNames(CrewMemberPerkTypes) { return balancing::perkTypeNames; }
std::span<const balancing::EnumName> EnumNames(CrewMemberSpecies) { return balancing::speciesNames; }
std::span<const balancing::EnumName> EnumNames(CrewMemberGender) { return balancing::genderNames; }

}  // namespace varnok::crewmember

namespace varnok::balancing {

// The crew types belong to another namespace, but their schemas stay in this one with the rest.
void ReadFields(RecordReader& r, crewmember::IntDoublePair& out) {
  Field(r, "Key", out.Key);
  Field(r, "Value", out.Value);
}

void ReadFields(RecordReader& r, crewmember::CrewMemberPerkEntry& out) {
  Field(r, "type", out.type);
  Field(r, "chance", out.chance);
  Field(r, "minValue", out.minValue);
  Field(r, "maxValue", out.maxValue);
}

void ReadFields(RecordReader& r, crewmember::CrewMemberPerksConfig& out) {
  Field(r, "perks", out.perks);
}

void ReadFields(RecordReader& r, crewmember::CrewMemberDropEntry& out) {
  Field(r, "tier", out.tier);
  Field(r, "chance", out.chance);
  Field(r, "perks", out.perks);
}

void ReadFields(RecordReader& r, crewmember::CrewMemberCharacterConfig& out) {
  Field(r, "id", out.id);
  Field(r, "species", out.species);
  Field(r, "gender", out.gender);
  Field(r, "portrait", out.portrait);
  Field(r, "figure", out.figure);
}

void ReadFields(RecordReader& r, crewmember::CrewMemberNamesConfig& out) {
  Field(r, "species", out.species);
  Field(r, "gender", out.gender);
  Field(r, "names", out.names);
}

// The record's name is not a field of the schema: readRecord and declareRecords take it from the
// file name.
void ReadFields(RecordReader& r, CrewCharacterList& out) { Field(r, "characters", out.characters); }
void ReadFields(RecordReader& r, CrewNamesList& out) { Field(r, "lists", out.lists); }

void ReadFields(RecordReader& r, crewmember::CrewMemberDropConfig& out) {
  Field(r, "costBase", out.costBase);
  Field(r, "costFactor", out.costFactor);
  OptionalField(r, "costExceptions", out.costExceptions);
  Field(r, "rarities", out.rarities);
  RecordReader characters = r.Member("characters");
  // A copy and not a pointer, because the named list lives only until LoadBalancing returns. If
  // the list had not been read yet, this would copy an empty vector without any error, which is
  // why the load order matters here.
  out.characters = resolve(characters, tables(r).crewCharacters, "crew character list", false)->characters;
  RecordReader names = r.Member("names");
  out.names = resolve(names, tables(r).crewNames, "crew name list", false)->lists;
}

void ReadFields(RecordReader& r, game::VipPeriod& out) {
  Field(r, "start", out.start);
  Field(r, "end", out.end);
}

void ReadFields(RecordReader& r, game::VipRecord& out) {
  Field(r, "id", out.id);
  Field(r, "dailyZuvizUvov", out.dailyZuvizUvov);
  Field(r, "periods", out.periods);
}

// The VIP record's file, named like every record.
struct VipRecordFile {
  // readRecord writes the file's name into `out.name`, so whatever it reads needs this member.
  std::string name;
  game::VipRecord record;
};

// Passes the same node on, so the record's fields stand at the top level of the file and not under
// a "record" key.
void ReadFields(RecordReader& r, VipRecordFile& out) { ReadFields(r, out.record); }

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
  // Positions are kept: ["a", null, "b"] gives three entries with a null pointer in the middle, so
  // an index in the content is the same index in `floors`. Code that walks the floors must allow
  // for that null until the content is validated.
  for (size_t i = 0; i < floors.Size(); ++i)
    out.floors.push_back(resolve(floors.Element(i), tables(r).floors, "floor", true));
  Field(r, "views", out.views);
  // A tower may go without a crew configuration. With one, its character and name lists must both
  // resolve.
  OptionalField(r, "crewMember", out.crewMember);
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
  // The record itself is optional in the global file, but once it is present all four amounts are
  // required.
  Field(r, "offlineIncome", out.offlineIncome);
  Field(r, "onlineIncome", out.onlineIncome);
  Field(r, "shipSpeed", out.shipSpeed);
  Field(r, "noAds", out.noAds);
}

void ReadFields(RecordReader& r, GlobalVipBalancing& out) {
  Field(r, "unlockCondition", out.unlockCondition);
}

void ReadFields(RecordReader& r, SymbolMatchSymbolConfig& out) {
  Field(r, "id", out.id);
  Field(r, "image", out.image);
  Field(r, "pressedImage", out.pressedImage);
}

void ReadFields(RecordReader& r, SymbolMatchConfig& out) { Field(r, "symbols", out.symbols); }

void ReadFields(RecordReader& r, EnergyShopEntry& out) {
  Field(r, "productId", out.productId);
  Field(r, "energyAmount", out.energyAmount);
  Field(r, "cost", out.cost);
}

// The energy section's file, named like every record.
struct EnergyShopFile {
  // Filled by readRecord with the file's name; only `entries` is moved on into the content.
  std::string name;
  std::vector<EnergyShopEntry> entries;
};

void ReadFields(RecordReader& r, EnergyShopFile& out) { Field(r, "entries", out.entries); }

void ReadFields(RecordReader& r, BoostItemShopEntry& out) {
  Field(r, "item", out.item);
  Field(r, "itemAmount", out.itemAmount);
  Field(r, "cost", out.cost);
  OptionalField(r, "activationCondition", out.activationCondition);
}

void ReadFields(RecordReader& r, InstantCreditsItemShopEntry& out) {
  Field(r, "item", out.item);
  Field(r, "cost", out.cost);
  OptionalField(r, "activationCondition", out.activationCondition);
}

void ReadFields(RecordReader& r, InstantCreditsShopEntry& out) {
  Field(r, "duration", out.duration);
  Field(r, "cost", out.cost);
  OptionalField(r, "backgroundIdx", out.backgroundIdx);
  OptionalField(r, "activationCondition", out.activationCondition);
}

// The item sections' file, named like every record.
struct ItemShopFile {
  std::string name;
  ItemShopBalancing shop;
};

void ReadFields(RecordReader& r, ItemShopFile& out) {
  // Each section may be missing on its own, so a shop file can offer boosts alone.
  OptionalField(r, "boosts", out.shop.boosts);
  OptionalField(r, "instantCreditsItems", out.shop.instantCreditsItems);
  OptionalField(r, "instantCredits", out.shop.instantCredits);
}

void ReadFields(RecordReader& r, GlobalMiniGameBalancing& out) {
  // Marks that the content has a mini-game record at all. The global file may leave the record
  // out, and then this schema does not run.
  out.authored = true;
  OptionalField(r, "unlockCondition", out.unlockCondition);
  Field(r, "symbolMatchDuration", out.symbolMatchDuration);
  Field(r, "streakDuration", out.streakDuration);
  Field(r, "scorePerMatch", out.scorePerMatch);
  Field(r, "scoreForStreak", out.scoreForStreak);
  Field(r, "scoreForTime", out.scoreForTime);
  Field(r, "scoreForMicrochip", out.scoreForMicrochip);
  Field(r, "microchipVideoRewardFactor", out.microchipVideoRewardFactor);
  Field(r, "minimumMatchTime", out.minimumMatchTime);
}

void ReadFields(RecordReader& r, GlobalBalancing& out) {
  // Offline earnings and premium ads are the two parts the global file must have; the other four
  // may be left out.
  Field(r, "offlineEarnings", out.offlineEarnings);
  // Without the record the game schedules no reminders.
  OptionalField(r, "notifications", out.notifications);
  Field(r, "premiumAds", out.premiumAds);
  OptionalField(r, "premiumBoosts", out.premiumBoosts);
  OptionalField(r, "vip", out.vip);
  // Without the record there is no mini-game.
  OptionalField(r, "miniGame", out.miniGame);
}

void ReadFields(RecordReader& r, RewardEntry& out) {
  Field(r, "rewardType", out.rewardType);
  // Neither type is demanded, because which one counts depends on rewardType: a "Currency" reward
  // names its currencyType, an "Item" reward its itemType.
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

// The record folders and the files beside them, by their path inside the content directory.
constexpr std::string_view recordFolders[] = {
    "balancing/ships",           "balancing/floors",     "balancing/towers",
    "balancing/symbols",         "balancing/crew_characters", "balancing/crew_names",
};
constexpr std::string_view towerListFile = "balancing/tower_list.json";
constexpr std::string_view globalFile = "balancing/global.json";
constexpr std::string_view playerLevelsFile = "balancing/player_levels.json";
constexpr std::string_view applicationLinksFile = "balancing/application_links.json";
constexpr std::string_view symbolMatchFile = "balancing/symbol_match.json";
constexpr std::string_view energyShopFile = "balancing/energy_shop.json";
constexpr std::string_view itemShopFile = "balancing/item_shop.json";
constexpr std::string_view vipFile = "balancing/vip.json";
// ReadBalancingDocuments fetches the files listed here and passes over those that do not exist.
// LoadBalancing then fails if one of the first four is missing and does without the last four. A
// new file has to be added to this list too, or it never reaches the documents.
constexpr std::string_view singleFiles[] = {
    towerListFile,   globalFile,     playerLevelsFile, applicationLinksFile,
    symbolMatchFile, energyShopFile, itemShopFile,     vipFile,
};

// Reads the record in the document `relative` through its schema; a missing document is
// reported as a file that cannot be opened.
template <class T>
void readRecord(const ContentDocuments& documents, std::string_view relative,
                const ContentTables& tables, T& out) {
  // The name comes from the path and not from the JSON: "balancing/global.json" gives "global". It
  // is set first because the document receives it as well.
  out.name = std::filesystem::path(relative).stem().string();
  const auto found = documents.find(relative);
  if (found == documents.end()) throw ContentError(std::string(relative) + ": cannot open the file");
  ContentDocument document = ContentDocument::FromText(found->second, std::string(relative), out.name);
  // Has to come before the read, since the reference readers fetch the tables through the node.
  // The document is local to this call, so it cannot outlive the caller's tables.
  document.SetContext(&tables);
  RecordReader root = document.Root();
  Read(root, out);
}

// Tells whether a path is a .json document directly inside the folder.
bool isRecordFile(std::string_view relative, std::string_view folder) {
  // The slash right after the folder's name is required so that "balancing/ships_old/a.json" does
  // not count as part of "balancing/ships". The size test comes first and keeps the index inside
  // the path.
  if (!relative.starts_with(folder) || relative.size() <= folder.size() ||
      relative[folder.size()] != '/')
    return false;
  const std::string_view name = relative.substr(folder.size() + 1);
  // A further slash means a subfolder, so "balancing/ships/old/a.json" is left out.
  return name.find('/') == std::string_view::npos && name.ends_with(".json");
}

// Makes an empty record per .json document of the folder, in the order of their names, so that
// references resolve whatever the order in which the records are read.
template <class T>
std::vector<std::pair<std::string_view, T*>> declareRecords(
    const ContentDocuments& documents, std::string_view folder,
    std::vector<std::unique_ptr<T>>& records, std::map<std::string, const T*, std::less<>>& table) {
  std::vector<std::pair<std::string_view, T*>> declared;
  for (const auto& [relative, text] : documents) {
    if (!isRecordFile(relative, folder)) continue;
    // The vector holds pointers to separately allocated records, so its growth does not move them,
    // and the addresses kept in `table` and `declared` stay valid.
    T* record = records.emplace_back(std::make_unique<T>()).get();
    record->name = std::filesystem::path(relative).stem().string();
    table.emplace(record->name, record);
    // `relative` is a view of the document's key, so the returned list may be used only as long as
    // `documents` exists unchanged.
    declared.emplace_back(relative, record);
  }
  return declared;
}

std::string readFile(const std::filesystem::path& path, const std::string& relative) {
  // Binary mode keeps the bytes as they are stored, without any conversion of line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(relative + ": cannot open the file");
  std::ostringstream text;
  // An empty file inserts nothing and comes back as an empty text, not as an error at this point.
  text << in.rdbuf();
  return std::move(text).str();
}

}  // namespace

// Collects the texts of the content, keyed by their path inside the content directory, without
// parsing them. A missing content directory is an error, while a missing folder or file inside it
// is left for LoadBalancing to judge.
ContentDocuments ReadBalancingDocuments(const std::filesystem::path& contentDir) {
  if (!std::filesystem::is_directory(contentDir))
    throw ContentError(contentDir.string() + ": not a content directory");
  ContentDocuments documents;
  std::error_code error;
  for (const std::string_view folder : recordFolders) {
    // With an error code, a folder that cannot be opened gives an end iterator, so the loop body
    // is skipped and nothing is thrown for it.
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / folder, error)) {
      if (!entry.is_regular_file(error) || entry.path().extension() != ".json") continue;
      // The key is joined with '/' by hand, because isRecordFile and the file constants compare
      // against that form on every platform.
      const std::string relative = std::string(folder) + "/" + entry.path().filename().string();
      documents.emplace(relative, readFile(entry.path(), relative));
    }
  }
  for (const std::string_view file : singleFiles) {
    if (std::filesystem::exists(contentDir / file))
      documents.emplace(std::string(file), readFile(contentDir / file, std::string(file)));
  }
  return documents;
}

BalancingContent LoadBalancing(const std::filesystem::path& contentDir) {
  return LoadBalancing(ReadBalancingDocuments(contentDir));
}

// Declares the records of all six folders before reading any of them, so a reference to a record
// that comes later still resolves. The result is complete or an exception leaves the function; a
// partly read content is never returned.
BalancingContent LoadBalancing(const ContentDocuments& documents) {
  BalancingContent content;
  // Needed only while loading: the finished records hold direct pointers, so the tables can go
  // when the function returns.
  ContentTables tables;
  const auto ships = declareRecords(documents, "balancing/ships", content.shipRecords, tables.ships);
  const auto floors =
      declareRecords(documents, "balancing/floors", content.floorRecords, tables.floors);
  const auto towers =
      declareRecords(documents, "balancing/towers", content.towerRecords, tables.towers);
  const auto symbols =
      declareRecords(documents, "balancing/symbols", content.symbolRecords, tables.symbols);
  // The crew lists are copied into the towers' crew configurations, so they are read first.
  std::vector<std::unique_ptr<CrewCharacterList>> characterLists;
  // Local like the character lists, and freed on return, which is possible because the towers hold
  // copies.
  std::vector<std::unique_ptr<CrewNamesList>> nameLists;
  const auto characters = declareRecords(documents, "balancing/crew_characters", characterLists,
                                         tables.crewCharacters);
  const auto names =
      declareRecords(documents, "balancing/crew_names", nameLists, tables.crewNames);
  for (const auto& [file, record] : characters) readRecord(documents, file, tables, *record);
  for (const auto& [file, record] : names) readRecord(documents, file, tables, *record);
  // From here on the order of the kinds does not matter for references, as they take nothing but
  // addresses that the declarations have already fixed.
  for (const auto& [file, record] : ships) readRecord(documents, file, tables, *record);
  for (const auto& [file, record] : symbols) readRecord(documents, file, tables, *record);
  for (const auto& [file, record] : floors) readRecord(documents, file, tables, *record);
  for (const auto& [file, record] : towers) readRecord(documents, file, tables, *record);
  // These four files are read without asking whether they exist, so a missing one ends the load
  // with "cannot open the file".
  readRecord(documents, towerListFile, tables, content.towers);
  readRecord(documents, globalFile, tables, content.global);
  readRecord(documents, playerLevelsFile, tables, content.playerLevels);
  readRecord(documents, applicationLinksFile, tables, content.applicationLinks);
  // An optional file that is missing leaves its member of the content as it was constructed.
  if (documents.contains(symbolMatchFile))
    readRecord(documents, symbolMatchFile, tables, content.symbolMatch);
  if (documents.contains(energyShopFile)) {
    // The wrapper offers the `name` that readRecord sets; afterwards just the entries are moved
    // out of it.
    EnergyShopFile shop;
    readRecord(documents, energyShopFile, tables, shop);
    content.energyShop = std::move(shop.entries);
  }
  if (documents.contains(itemShopFile)) {
    ItemShopFile shop;
    readRecord(documents, itemShopFile, tables, shop);
    content.itemShop = std::move(shop.shop);
  }
  if (documents.contains(vipFile)) {
    VipRecordFile vip;
    readRecord(documents, vipFile, tables, vip);
    content.vip = std::move(vip.record);
  }
  // References between records survive the return, because they point at the separately allocated
  // records and not into the content object or its vectors.
  return content;
}

// Finds the content folder beside the running program through the Linux link to its executable:
// /opt/game/app gives /opt/game/content. If the link cannot be read, the relative path "content"
// is used, which depends on the working directory.
std::filesystem::path DefaultContentDirectory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("content") : self.parent_path() / "content";
}

}  // namespace varnok::balancing
