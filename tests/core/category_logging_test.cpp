/*
 * Follows a log line from a category logger through the hub to an implementation, and on to the
 * engine log or the console. The hub asks the injector for an implementation and keeps the one it
 * gets, so a test must set its configuration before it writes its first line. A recording
 * implementation stores lines in one process-wide journal, while other tests capture the engine
 * log or standard output. Hub, injector and journal outlive a single test, so the fixture resets
 * all three around every test that uses them. The last test runs the same path from several
 * threads while observers are added and removed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/category_logger.h"
#include "core/console_logger.h"
#include "core/engine_logger_implementation.h"
#include "core/injector.h"
#include "core/local_date_time.h"
#include "core/logger_hub.h"
#include "core/logger_implementation.h"
#include "core/varnok_logging_service.h"
#include "engine_log_capture.h"

namespace logging_test_types {

using VarnokGames::Logging::ILoggerImplementation;
using varnok::LogSeverity;

struct RecordedLine {
  // Address of the instance that wrote the line. It is only compared, never dereferenced, so the
  // instance may be gone by then.
  const void* by;
  std::string category;
  LogSeverity severity;
  std::string message;
};

// Shared by all instances, so that a test sees which instance wrote each line.
struct Recording {
  std::mutex mutex;
  std::vector<RecordedLine> lines;

  void Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
  }
  // Returns a copy made under the lock, so a test can walk the lines without holding the mutex.
  std::vector<RecordedLine> Lines() {
    std::lock_guard lock(mutex);
    return lines;
  }
};

inline Recording& recording() {
  static Recording instance;
  return instance;
}

// No accessor: every resolution constructs a new instance.
class RecordingLogger final : public ILoggerImplementation {
 public:
  void Log(std::string_view category, LogSeverity severity, std::string_view message) override {
    std::lock_guard lock(recording().mutex);
    // The views are copied into strings because the caller's text can be a temporary, such as the
    // std::to_string result in the threaded test.
    recording().lines.push_back({this, std::string(category), severity, std::string(message)});
  }
  static varnok::game::TypeInfo DescribeType() {
    return varnok::game::DescribeClass<RecordingLogger>().Implements<ILoggerImplementation>();
  }
};

}  // namespace logging_test_types

namespace {

using namespace logging_test_types;
using varnok::DateTime;
using varnok::LogSeverity;
using varnok::UnixEpochTicks;
using varnok::engine::LogType;
using varnok::game::Injector;
using varnok::test::EngineLogCapture;
using VarnokGames::Logging::ConsoleLogger;
using VarnokGames::Logging::EngineLoggerImplementation;
using VarnokGames::Logging::FormatLocalDateTime;
using VarnokGames::Logging::LocalNow;
using VarnokGames::Logging::LogFactory;
using VarnokGames::Logging::Logger;
using VarnokGames::Logging::LoggerHub;
using VarnokGames::Logging::VarnokLoggingService;

// Holds when line is a local date-time "YYYY-MM-DD HH:MM:SS.mmm" followed by rest.
::testing::AssertionResult IsStampedLine(const std::string& line, std::string_view rest) {
  // A '0' stands for any digit, and every other character must match exactly. The stamp is 23
  // characters long, so rest is compared from index 23 on.
  constexpr std::string_view shape = "0000-00-00 00:00:00.000";
  // The length test comes first because it guards both the indexing in the loop and the substr
  // below, which throws when its start lies past the end.
  bool stamped = line.size() >= shape.size();
  for (size_t i = 0; stamped && i < shape.size(); ++i) {
    // std::isdigit is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast.
    stamped = shape[i] == '0' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                              : line[i] == shape[i];
  }
  // The remainder must be equal, not just begin with rest, so a missing newline or a second line
  // of output fails the check.
  if (stamped && std::string_view(line).substr(shape.size()) == rest) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "line \"" << line << "\"";
}

class CategoryLoggingTest : public ::testing::Test {
 protected:
  // Resetting before the test drops what earlier code left behind, and resetting after it leaves
  // nothing for the next test.
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    Injector::ResetConfiguration();
    // Without this the hub would keep the implementation of an earlier test and ignore the
    // configuration that the next one sets.
    LoggerHub::ResetForTests();
    recording().Clear();
  }
};

TEST(LocalDateTimeTest, FormatsDateTimeWithMilliseconds) {
  struct Case {
    int64_t ticksFromUnixEpoch;
    const char* text;
  };
  // A tick is 100 nanoseconds, so 10000 ticks make one millisecond and -10000 lands on the last
  // millisecond of 1969. In the second case the fraction is 999.999 ms; rounding would carry it
  // into the year 2000. The last case is tick 0, the start of year 1.
  const Case cases[] = {
      {17092119091230000, "2024-02-29 13:05:09.123"},
      {9466847999999990, "1999-12-31 23:59:59.999"},  // truncated, never rounded up
      {-10000, "1969-12-31 23:59:59.999"},
      {-UnixEpochTicks, "0001-01-01 00:00:00.000"},
  };
  for (const auto& c : cases) {
    // The expected texts are the same on every machine, so formatting must print the value as it
    // stands, with no time zone shift.
    EXPECT_EQ(FormatLocalDateTime(DateTime{UnixEpochTicks + c.ticksFromUnixEpoch}), c.text);
  }
}

TEST_F(CategoryLoggingTest, LoggersCallTheHubWithTheirCategoryAndSeverity) {
  Injector::SetConfiguration<VarnokGames::Logging::ILoggerImplementation, RecordingLogger>();
  const auto logger = LogFactory::GetLogger("ServerConnection");
  // Asking twice for one category gives two distinct loggers, so callers must not rely on
  // identity.
  EXPECT_NE(logger, LogFactory::GetLogger("ServerConnection"));
  logger->Debug("d");
  logger->Info("i");
  logger->Warn("w");
  logger->Error("e");

  const auto lines = recording().Lines();
  // Stops the test on a wrong count, because the loop below indexes arrays of four entries.
  ASSERT_EQ(lines.size(), 4u);
  const LogSeverity severities[] = {LogSeverity::Debug, LogSeverity::Info, LogSeverity::Warning,
                                    LogSeverity::Error};
  const char* messages[] = {"d", "i", "w", "e"};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].category, "ServerConnection");
    EXPECT_EQ(lines[i].severity, severities[i]);
    EXPECT_EQ(lines[i].message, messages[i]);
  }
}

TEST_F(CategoryLoggingTest, HubResolvesItsImplementationOnceOnly) {
  Injector::SetConfiguration<VarnokGames::Logging::ILoggerImplementation, RecordingLogger>();
  EngineLogCapture capture;
  const Logger logger("WebSocket");
  logger.Info("first");
  // Neither a new configuration nor the fresh-instance implementation changes the hub.
  Injector::SetConfiguration<VarnokGames::Logging::ILoggerImplementation,
                             EngineLoggerImplementation>();
  logger.Info("second");

  const auto lines = recording().Lines();
  ASSERT_EQ(lines.size(), 2u);
  // The recording implementation is constructed anew at each resolution, so equal addresses show
  // that the second line used the instance resolved for the first.
  EXPECT_EQ(lines[0].by, lines[1].by);
  EXPECT_TRUE(capture.Lines().empty());

  // After the reset the same logger object reaches the engine implementation, so a logger holds no
  // implementation of its own. The recording stays at two lines and the capture gains one.
  LoggerHub::ResetForTests();
  logger.Info("third");
  EXPECT_EQ(recording().Lines().size(), 2u);
  EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(CategoryLoggingTest, EngineImplementationWritesTheLevelOfEachSeverity) {
  EngineLogCapture capture;
  auto& engine = EngineLoggerImplementation::Instance();
  engine.Log("WebSocket", LogSeverity::Debug, "d");
  engine.Log("WebSocket", LogSeverity::Info, "i");
  engine.Log("WebSocket", LogSeverity::Warning, "w");
  engine.Log("WebSocket", LogSeverity::Error, "closed: 1006");

  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 4u);
  // Debug and Info share LogType::Log, so the engine log's type alone cannot tell them apart.
  const LogType types[] = {LogType::Log, LogType::Log, LogType::Warning, LogType::Error};
  const char* messages[] = {"d", "i", "w", "closed: 1006"};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].type, types[i]);
    // Unlike the console line, this text has no severity tag and no trailing newline.
    EXPECT_TRUE(IsStampedLine(lines[i].text, std::string(" [WebSocket] ") + messages[i]));
  }
}

TEST_F(CategoryLoggingTest, ConsoleLoggerWritesOneLineWithSeverityPrefix) {
  struct Case {
    LogSeverity severity;
    const char* prefix;
  };
  const Case cases[] = {{LogSeverity::Debug, "[DBG]"},
                        {LogSeverity::Info, "[INF]"},
                        {LogSeverity::Warning, "[WRN]"},
                        {LogSeverity::Error, "[ERR]"}};
  for (const auto& c : cases) {
    ::testing::internal::CaptureStdout();
    ConsoleLogger::Instance().Log("ServerConnection", c.severity, "connected");
    // Ends the capture as well as returning its text. GoogleTest allows one stdout capture at a
    // time, so this must happen before the next pass starts another.
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(
        IsStampedLine(output, std::string(" ") + c.prefix + " [ServerConnection] connected\n"));
  }
}

TEST_F(CategoryLoggingTest, UnconfiguredHubWritesToTheConsole) {
  ::testing::internal::CaptureStdout();
  // The fixture has cleared the configuration, so the hub finds no configured implementation and
  // falls back to the console.
  Logger("ServerConnection").Warn("retrying");
  const std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(IsStampedLine(output, " [WRN] [ServerConnection] retrying\n"));
}

TEST_F(CategoryLoggingTest, LoggingServiceRoutesToTheEngineLog) {
  // Has to run before the first log line, since the hub does not look at the configuration again
  // once it has resolved.
  VarnokLoggingService::Instance().Initialize();
  EXPECT_EQ(Injector::Get<VarnokGames::Logging::ILoggerImplementation>().get(),
            &EngineLoggerImplementation::Instance());

  // Created after Initialize, so the capture counts only lines written from here on.
  EngineLogCapture capture;
  Logger("ServerConnection").Error("lost");
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, LogType::Error);
  EXPECT_TRUE(IsStampedLine(lines[0].text, " [ServerConnection] lost"));
}

TEST_F(CategoryLoggingTest, NewLogObserversHearEveryLineUntilRemoved) {
  Injector::SetConfiguration<VarnokGames::Logging::ILoggerImplementation, RecordingLogger>();
  struct Heard {
    std::string category;
    LogSeverity severity;
    DateTime time;
    std::string message;
  };
  std::vector<Heard> heard;
  const int id = LoggerHub::NewLog().Add([&](std::string_view category, LogSeverity severity,
                                              DateTime time, std::string_view message) {
    heard.push_back({std::string(category), severity, time, std::string(message)});
  });
  // The two clock readings bracket the call. The comparisons below include equality because the
  // clock may not advance between readings.
  const DateTime before = LocalNow();
  Logger("WebSocket").Warn("ping late");
  const DateTime after = LocalNow();
  // Besides ending the notifications, this drops a callback that refers to the local vector and
  // must not run after the test returns.
  LoggerHub::NewLog().Remove(id);
  Logger("WebSocket").Warn("not heard");

  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].category, "WebSocket");
  EXPECT_EQ(heard[0].severity, LogSeverity::Warning);
  EXPECT_EQ(heard[0].message, "ping late");
  EXPECT_GE(heard[0].time, before);
  EXPECT_LE(heard[0].time, after);
  EXPECT_FALSE(LoggerHub::NewLog().HasObservers());
  // The implementation is called whether or not anyone observes.
  EXPECT_EQ(recording().Lines().size(), 2u);
}

// Worker threads log while others add and remove observers; run under ASan this catches a list
// swapped or freed under a notification. The threads also race the first resolution.
TEST_F(CategoryLoggingTest, LogsFromManyThreadsWhileObserversComeAndGo) {
  Injector::SetConfiguration<VarnokGames::Logging::ILoggerImplementation, RecordingLogger>();
  constexpr int loggingThreads = 4;
  constexpr int linesPerThread = 500;
  constexpr int churnThreads = 2;

  // Observers run on the threads that log, so four threads may increment this at once.
  std::atomic<int> observed{0};
  // Added before any worker starts and removed after all have been joined, so it must hear every
  // line.
  const int permanent = LoggerHub::NewLog().Add(
      [&](std::string_view, LogSeverity, DateTime, std::string_view) { ++observed; });
  std::atomic<bool> logging{true};
  // How many lines a short-lived observer hears depends on timing, so this count has no fixed
  // value to expect.
  std::atomic<int> churnCalls{0};
  // Start gate: the logging threads spin until all six threads have counted themselves in, which
  // makes their first lines, and so the hub's resolution, overlap.
  std::atomic<int> ready{0};

  std::vector<std::thread> threads;
  for (int t = 0; t < churnThreads; ++t) {
    threads.emplace_back([&] {
      ++ready;
      while (logging) {
        const int id = LoggerHub::NewLog().Add(
            [&](std::string_view, LogSeverity, DateTime, std::string_view) { ++churnCalls; });
        LoggerHub::NewLog().Remove(id);
      }
    });
  }
  std::vector<std::thread> loggers;
  for (int t = 0; t < loggingThreads; ++t) {
    // The index is captured by value because the loop changes t while the thread runs. The other
    // captures are references, so both groups must be joined before the locals go away.
    loggers.emplace_back([&, t] {
      ++ready;
      while (ready < loggingThreads + churnThreads) std::this_thread::yield();
      const Logger logger("Worker" + std::to_string(t));
      for (int i = 0; i < linesPerThread; ++i) logger.Info(std::to_string(i));
    });
  }
  for (auto& thread : loggers) thread.join();
  // Cleared only after the loggers are joined, so observers keep changing while lines are written.
  // It must precede the next join, since the churn threads loop until it is false.
  logging = false;
  for (auto& thread : threads) thread.join();
  LoggerHub::NewLog().Remove(permanent);

  constexpr int total = loggingThreads * linesPerThread;
  EXPECT_EQ(observed.load(), total);
  const auto lines = recording().Lines();
  ASSERT_EQ(lines.size(), static_cast<size_t>(total));
  std::set<const void*> writers;
  std::vector<int> nextPerThread(loggingThreads, 0);
  for (const auto& line : lines) {
    writers.insert(line.by);
    // Skips the six letters of "Worker", so "Worker3" gives index 3.
    const int thread = std::stoi(line.category.substr(6));
    // Threads may interleave in any way, but each one's own messages must arrive as 0, 1, 2 and so
    // on. With the total of 2000 this rules out lost, repeated and reordered lines.
    EXPECT_EQ(line.message, std::to_string(nextPerThread[thread]++));
  }
  EXPECT_EQ(writers.size(), 1u) << "racing resolutions must settle on one implementation";
  EXPECT_FALSE(LoggerHub::NewLog().HasObservers());
}

}  // namespace
