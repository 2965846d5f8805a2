// The Statistics partition: identity and session bookkeeping. The records hold the fields the boot
// sequence and the sessions use so far; the rest of the schema joins them under its own names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamedb/game_db_partition.h"
#include "serialization/record.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame::DB {

class StatisticsMeta : public varnok::serialization::Record {
 public:
  std::optional<std::string> installVersion;
  std::optional<std::string> abGroup;
  std::optional<std::string> platform;
  std::optional<std::string> appsFlyerId;
  std::optional<std::string> idfa;
  // The device user identifier; null until the boot sequence creates it.
  std::optional<std::string> vkid;
  // The minimum date: not yet set.
  varnok::DateTime firstStart;
  bool isPreviewUser = false;

  VK_RECORD(StatisticsMeta, installVersion, abGroup, platform, appsFlyerId, idfa, vkid, firstStart,
            isPreviewUser)
};

class StatisticsSessions : public varnok::serialization::Record {
 public:
  int32_t count = 0;
  varnok::DateTime sessionStart;
  int32_t playTime = 0;  // seconds

  void IncCount() { ++count; }
  void AddPlayTime(int32_t seconds) { playTime += seconds; }
  void SetSessionStart(varnok::DateTime time) { sessionStart = time; }
  varnok::TimeSpan PlayTime() const { return varnok::TimeSpan::FromSeconds(playTime); }

  VK_RECORD(StatisticsSessions, count, sessionStart, playTime)
};

class Statistics : public varnok::gamedb::GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Statistics";

  StatisticsMeta meta;
  StatisticsSessions sessions;

  VK_RECORD_DERIVED(Statistics, varnok::gamedb::GameDBPartition, meta, sessions)
};

}  // namespace Tamsel::SaveGame::DB
