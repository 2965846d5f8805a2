// Checks what a stopped game left in its data folder, before anything starts on it: the log's
// pinned versions must continue, partition by partition, from the versions in the partition
// files (nothing lost between them, nothing a start-up would have to delete), and the log may
// end only in the start of one entry (an append cut short). Also reads the numbers the crash
// save game recorded, from the files and from the complete log entries.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "crash_types.h"
#include "engine/platform/file_system.h"
#include "gamedb/file_game_db.h"
#include "gamedb/game_db_context.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/hashed_file_util.h"
#include "gamedb/log_entry.h"
#include "gamedb/transaction_reader.h"
#include "serialization/serializer.h"

namespace varnok::gamedb::crash {

struct SavedStateCheck {
  // Empty when the folder is sound; otherwise what is wrong, one line each.
  std::vector<std::string> violations;
  // The largest number the files or the complete log entries hold: what a start must recover.
  int64_t durableUpTo = 0;
  // The sum of the partition files' versions: it grows whenever an autosave wrote.
  uint64_t fileVersions = 0;
};

inline SavedStateCheck CheckSavedState(const engine::FileSystem& files,
                                       const std::filesystem::path& directory) {
  SavedStateCheck check;
  GameDBHelper helper;
  helper.RegisterAssembly(CrashTypes());
  HashedFileUtil copies(const_cast<engine::FileSystem&>(files), directory);
  std::map<std::string, GameDBVersion> expected;
  for (const std::string& name : helper.GetPartitionNames()) {
    const auto payload = copies.LoadSecure(
        FileGameDB::PartitionFileName(name, GameDBContext::PartitionPostfix));
    expected[name] = GameDBVersion();
    if (!payload) continue;
    const auto partition = serialization::Serializer::Deserialize<GameDBPartition>(
        helper.GetPartitionType(name)->Record(), *payload);
    expected[name] = partition->v.Clone();
    check.fileVersions += partition->v.Version();
    const auto& sequence = static_cast<const Journal&>(*partition).sequence;
    if (!sequence.empty()) check.durableUpTo = std::max(check.durableUpTo, sequence.back());
  }
  const std::filesystem::path log = directory / (std::string(GameDBContext::LogBaseName) + ".dat");
  TransactionReader reader = TransactionReader::Open(files, log, helper);
  int entry = 0;
  try {
    for (; reader.Next(); ++entry) {
      const auto& record = static_cast<const RecordTransaction&>(*reader.Current());
      check.durableUpTo = std::max(check.durableUpTo, record.numbers.back());
      for (const auto& [name, pinned] : record.condition.Pre()) {
        GameDBVersion& next = expected[name];
        if (pinned.Version() < next.Version()) continue;  // the files hold it
        if (!(pinned == next)) {
          check.violations.push_back("entry " + std::to_string(entry) + " pins " + name + " " +
                                     std::to_string(pinned.Version()) + " where " +
                                     std::to_string(next.Version()) + " continues the chain");
        }
        next = GameDBVersion(pinned.Version() + 1, record.condition.Post().at(name));
      }
    }
  } catch (const std::exception& error) {
    const auto& failure = reader.Failure();
    const std::vector<uint8_t> bytes = files.ReadAll(log);
    const bool tornTail =
        failure && failure->endsMidEntry &&
        !HoldsCompleteEntry(std::span(bytes).subspan(failure->entryOffset));
    if (!tornTail) {
      check.violations.push_back("the log is damaged at entry " + std::to_string(entry) + ": " +
                                 error.what());
    }
  }
  for (const std::string& name : files.ListDirectory(directory)) {
    if (name.find("damaged") != std::string::npos || name.find("unapplied") != std::string::npos) {
      check.violations.push_back("a side file was written: " + name);
    }
  }
  return check;
}

// Whether the partitions of a started database hold exactly the numbers 1..upTo that touch
// each of them, in order. Returns the problem, or none.
inline std::optional<std::string> CheckRecordedPrefix(
    const std::map<std::string, std::vector<int64_t>>& sequences, int64_t upTo) {
  const std::map<std::string, int> bits{
      {"Statistics", StatisticsBit}, {"Towers", TowersBit}, {"Inventory", InventoryBit}};
  for (const auto& [name, sequence] : sequences) {
    std::vector<int64_t> wanted;
    for (int64_t n = 1; n <= upTo; ++n) {
      if (MaskOf(n) & bits.at(name)) wanted.push_back(n);
    }
    if (sequence != wanted) {
      return name + " holds " + std::to_string(sequence.size()) + " numbers up to " +
             (sequence.empty() ? "none" : std::to_string(sequence.back())) + ", not the " +
             std::to_string(wanted.size()) + " up to " + std::to_string(upTo);
    }
  }
  return std::nullopt;
}

}  // namespace varnok::gamedb::crash
