// Loads the balancing from a content directory, or from its files' texts held in memory:
//   balancing/tower_list.json         the towers list (record "tower_list")
//   balancing/global.json             the global balancing
//   balancing/player_levels.json      the player levels
//   balancing/application_links.json  the store links
//   balancing/towers/NAME.json        one tower record each, named by its file
//   balancing/floors/NAME.json        one floor record each
//   balancing/ships/NAME.json         one ship model each
//   balancing/crew_characters/NAME.json  a list of crew characters, named by the towers' crew
//   balancing/crew_names/NAME.json    a set of first-name lists, likewise
//   balancing/vip.json                the VIP record (optional: without it there is no VIP period)
//   balancing/symbols/NAME.json       one mini-game symbol each
//   balancing/symbol_match.json       the symbols the mini-game deals (optional)
//   balancing/energy_shop.json        the shop's energy entries (optional)
//   balancing/item_shop.json          the shop's item sections (optional)
// Records refer to one another by name. Durations are {"days", "hours", "minutes", "seconds"};
// date-times are UTC texts "YYYY-MM-DDTHH:MM:SSZ";
// condition lists are the readable script text of the list's body ("" holds always).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "game/balancing/balancing_content.h"
#include "game/balancing/content_reader.h"

namespace varnok::balancing {

// The balancing's documents by their path inside the content directory
// ("balancing/global.json"), each the text of its file.
using ContentDocuments = std::map<std::string, std::string, std::less<>>;

// Throws ContentError naming the file, the record and the field of the first problem.
BalancingContent LoadBalancing(const std::filesystem::path& contentDir);
// The same from documents held in memory: a document that is missing is a missing file.
BalancingContent LoadBalancing(const ContentDocuments& documents);

// The texts of every file above that the content directory holds.
ContentDocuments ReadBalancingDocuments(const std::filesystem::path& contentDir);

// The "content" folder beside the running program, where the build and the installation put it;
// "content" in the working directory when the program's own path cannot be read.
std::filesystem::path DefaultContentDirectory();

// The item type's name as the content spells it ("Boost_x2_1h"); "Unknown" for a number without one.
std::string ItemTypeName(ItemTypes item);

}  // namespace varnok::balancing
