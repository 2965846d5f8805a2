/*
 * Checks the tagged Logger from the call to the line that arrives in the engine log: its prefix
 * and level, the mute and severity filters, and the stack trace setting around each write. Filters
 * and stack trace settings are static state, so the fixture puts them back after each test, while
 * its capture collects the lines to compare.
 */
#include "engine/core/logger.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine_log.h"
#include "engine_log_capture.h"

namespace {

using varnok::Logger;
using varnok::LogSeverity;
using varnok::engine::EngineLog;
using varnok::engine::LogType;
using varnok::engine::StackTraceLogType;
using varnok::test::EngineLogCapture;

class TagLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override { Logger::ResetFilters(); }
  void TearDown() override {
    Logger::ResetFilters();
    // Stack traces go back to None for these levels, the state that the last check of the stack
    // trace test starts from.
    for (LogType type : {LogType::Log, LogType::Warning, LogType::Error}) {
      EngineLog::SetStackTraceLogType(type, StackTraceLogType::None);
    }
  }
  EngineLogCapture capture;
};

TEST_F(TagLoggerTest, LinesCarrySeverityAndTagAndGoToTheMatchingLevel) {
  struct Case {
    void (Logger::*call)(std::string_view) const;
    std::string tag;
    std::string text;
    std::string line;
    LogType type;
  };
  // Info and Debug share LogType::Log and differ only in the prefix. An empty text still leaves
  // the space after the tag.
  const Case cases[] = {
      {&Logger::Warn, "MapTowerUI", "x", "[WRN] [MapTowerUI] x", LogType::Warning},
      {&Logger::Error, "TowerContext", "No Context Config available.",
       "[ERR] [TowerContext] No Context Config available.", LogType::Error},
      {&Logger::Info, "BootContext", "started", "[INF] [BootContext] started", LogType::Log},
      {&Logger::Debug, "UIManager", "", "[DBG] [UIManager] ", LogType::Log},
  };
  for (const auto& c : cases) {
    (Logger(c.tag).*c.call)(c.text);
  }
  const auto lines = capture.Lines();
  // Must stop the test on a mismatch, because the loop indexes cases by the number of captured
  // lines.
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, cases[i].line);
    EXPECT_EQ(lines[i].type, cases[i].type) << cases[i].line;
  }
}

TEST_F(TagLoggerTest, MutedTagsAreDropped) {
  Logger::MuteLog("MapTowerUI");
  // Muting a tag twice is allowed. Muting also beats severity: even an Error is dropped.
  Logger::MuteLog("MapTowerUI");
  Logger("MapTowerUI").Error("hidden");
  Logger("TopHudUI").Info("shown");
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "[INF] [TopHudUI] shown");
}

TEST_F(TagLoggerTest, LinesBelowTheMaximumSeverityAreDropped) {
  // The maximum is the most verbose level let through, so Warning keeps Warn and Error and drops
  // Info and Debug.
  Logger::SetMaxLogSeverity(LogSeverity::Warning);
  const Logger logger("VipContext");
  logger.Debug("d");
  logger.Info("i");
  logger.Warn("w");
  logger.Error("e");
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "[WRN] [VipContext] w");
  EXPECT_EQ(lines[1].text, "[ERR] [VipContext] e");
}

TEST_F(TagLoggerTest, StackTraceIsOffForTheCallAndRestoredAfterwards) {
  EngineLog::SetStackTraceLogType(LogType::Warning, StackTraceLogType::Full);
  // Starts empty, so a listener that isn't called fails the comparison with None below instead of
  // passing by chance.
  std::optional<StackTraceLogType> duringCall;
  // The setting is back to Full once Warn returns, so it can only be observed from a listener
  // during the write. The lambda refers to a local, hence its removal before the test ends.
  const int id = EngineLog::AddListener([&](LogType, std::string_view) {
    duringCall = EngineLog::GetStackTraceLogType(LogType::Warning);
  });
  Logger("MapTowerUI").Warn("x");
  EngineLog::RemoveListener(id);

  EXPECT_EQ(duringCall, StackTraceLogType::None);
  EXPECT_EQ(EngineLog::GetStackTraceLogType(LogType::Warning), StackTraceLogType::Full);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].text, "[WRN] [MapTowerUI] x");

  // A level whose capture was off stays off.
  Logger("MapTowerUI").Error("y");
  EXPECT_EQ(EngineLog::GetStackTraceLogType(LogType::Error), StackTraceLogType::None);
}

}  // namespace
