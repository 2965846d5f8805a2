// Feeds outside input to the content loader: one document of the shipped content, chosen by the
// first byte, replaced by the rest of the input and loaded with the documents it needs, held in
// memory. Loading must either give content, which the validation then checks, or raise
// ContentError naming the problem; any other exception, a crash or a leak is a finding.
//
// The documents around the input are read once, at start-up, and cut down to what gives the
// replaced document's references something to resolve to: every list keeps its first entry, the
// optional files and records are left out, and of the named records (towers, floors, ships, crew
// lists) only those that the shipped document names, directly or through another, stay; the
// tower list names only the towers that stay. Each is stored compact. A run then parses the input
// and a few hundred bytes to a few kilobytes around it, and touches no file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine_log.h"
#include "game/balancing/balancing_loader.h"
#include "game/balancing/validation.h"

namespace {

using varnok::balancing::ContentDocuments;
using Json = nlohmann::ordered_json;

// The documents an input may replace, chosen by its first byte: every record kind once.
constexpr std::string_view replaceable[] = {
    "balancing/tower_list.json",          "balancing/global.json",
    "balancing/player_levels.json",       "balancing/application_links.json",
    "balancing/towers/Tower_01.json",     "balancing/floors/Tower_01_Floor_01.json",
    "balancing/ships/Ship_01.json",
};

// The documents that every load reads.
constexpr std::string_view required[] = {
    "balancing/tower_list.json", "balancing/global.json", "balancing/player_levels.json",
    "balancing/application_links.json",
};
constexpr std::string_view towerList = "balancing/tower_list.json";

// The folders whose records other records name.
constexpr std::string_view namedFolders[] = {
    "balancing/towers/", "balancing/floors/", "balancing/ships/", "balancing/crew_characters/",
    "balancing/crew_names/",
};

// Every list of the value keeps only its first entry: the documents around the input need no
// more to load, and the shipped lists (a floor's fifty levels, a tower's crew tables) would be
// most of the bytes that a run parses besides the input.
void keepFirstEntry(Json& value) {
  if (!value.is_structured()) return;
  if (value.is_array() && value.size() > 1) value.erase(value.begin() + 1, value.end());
  for (Json& element : value) keepFirstEntry(element);
}

// The optional records of a document around the input; the input itself may hold them.
void leaveOutOptionalRecords(std::string_view relative, Json& document) {
  if (relative == "balancing/global.json") {
    for (const char* record : {"notifications", "premiumBoosts", "vip", "miniGame"})
      document.erase(record);
  } else if (relative.starts_with("balancing/towers/")) {
    document.erase("crewMember");
  }
}

bool isOptionalFile(std::string_view relative) {
  return relative == "balancing/vip.json" || relative == "balancing/symbol_match.json" ||
         relative == "balancing/energy_shop.json" || relative.starts_with("balancing/symbols/");
}

// The shipped documents, each parsed as shipped and with its lists cut to one entry.
struct ShippedContent {
  std::map<std::string, Json, std::less<>> whole;
  std::map<std::string, Json, std::less<>> documents;
  // The named records' documents by their record name ("Ship_01").
  std::map<std::string, std::string, std::less<>> byName;

  ShippedContent() {
    for (const auto& [relative, text] :
         varnok::balancing::ReadBalancingDocuments(VARNOK_CONTENT_DIR)) {
      if (isOptionalFile(relative)) continue;
      Json& document = documents[relative] = whole[relative] = Json::parse(text);
      keepFirstEntry(document);
      for (const std::string_view folder : namedFolders) {
        if (!relative.starts_with(folder)) continue;
        byName[relative.substr(folder.size(), relative.size() - folder.size() - 5)] = relative;
      }
    }
  }

  // Adds to `names` every named record's document that a text in `value` names, and what those
  // name in turn, as they stand around an input.
  void addNamed(const Json& value, std::set<std::string>& names) const {
    if (value.is_string()) {
      const auto found = byName.find(value.get<std::string>());
      if (found == byName.end() || !names.insert(found->second).second) return;
      addNamed(around(found->second), names);
    } else if (value.is_structured()) {
      for (const Json& element : value) addNamed(element, names);
    }
  }

  // The document as it stands around an input.
  Json around(std::string_view relative) const {
    Json document = documents.find(relative)->second;
    leaveOutOptionalRecords(relative, document);
    return document;
  }

  // The documents that loading `replaced` needs, stored compact: the records that the shipped
  // text of `replaced` names, so that a seed of it loads.
  ContentDocuments forReplacing(std::string_view replaced) const {
    std::set<std::string> kept(std::begin(required), std::end(required));
    kept.emplace(replaced);
    addNamed(whole.find(replaced)->second, kept);
    ContentDocuments chosen;
    for (const std::string& relative : kept) {
      if (relative == replaced) {
        chosen.emplace(relative, documents.find(relative)->second.dump());
      } else if (relative == towerList) {
        Json list = around(relative);
        Json& towers = list.at("towers");
        towers.erase(std::remove_if(towers.begin(), towers.end(),
                                    [&](const Json& tower) {
                                      const auto found = byName.find(tower.get<std::string>());
                                      return found == byName.end() || !kept.contains(found->second);
                                    }),
                     towers.end());
        chosen.emplace(relative, list.dump());
      } else {
        chosen.emplace(relative, around(relative).dump());
      }
    }
    return chosen;
  }
};

// Per replaceable document, the documents of its runs; each run overwrites the replaced one.
std::vector<ContentDocuments>* scenes = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varnok::engine::EngineLog::SetConsoleOutput(false);
  const ShippedContent shipped;
  scenes = new std::vector<ContentDocuments>;
  for (const std::string_view relative : replaceable) scenes->push_back(shipped.forReplacing(relative));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t choice = data[0] % std::size(replaceable);
  ContentDocuments& documents = (*scenes)[choice];
  documents.find(replaceable[choice])->second.assign(reinterpret_cast<const char*>(data) + 1,
                                                     size - 1);
  try {
    const varnok::balancing::BalancingContent loaded = varnok::balancing::LoadBalancing(documents);
    varnok::balancing::Validate(loaded);
  } catch (const varnok::balancing::ContentError&) {
  }
  return 0;
}
