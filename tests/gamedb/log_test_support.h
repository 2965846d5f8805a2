// Shared pieces of the transaction log tests: a transaction with a free-form payload, logs made
// of them, the disk and a scratch directory, the "GameDB" log lines, and a main thread with a worker pool.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/logger_hub.h"
#include "support/scratch_directory.h"
#include "engine/async/main_executor.h"
#include "engine/async/task.h"
#include "engine/async/worker.h"
#include "engine/linux/linux_file_system.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/game_db_transaction.h"
#include "gamedb/transaction_writer.h"

namespace varnok::gamedb::testing {

// A transaction that carries a note and pins one version of the "Notes" partition, so that every
// entry of a test log has its own hash.
class NoteTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Note";
  std::string text;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext&) const override {
    return {};
  }
  void Apply(const ITransactionContext&, IGameDB&) const override {}
  VK_RECORD_DERIVED(NoteTransaction, GameDBTransaction, text)
};

// The note `text`, pinned to version `version` of "Notes".
inline NoteTransaction Note(std::string text, uint64_t version) {
  NoteTransaction note;
  note.text = std::move(text);
  note.ts = DateTime::FromUnixSeconds(1'700'000'000 + static_cast<double>(version));
  note.condition.AddCondition("Notes", GameDBVersion(version, "tok" + std::to_string(version)),
                              "tok" + std::to_string(version + 1));
  return note;
}

// A registry that knows NoteTransaction.
inline const GameDBHelper& NoteRegistry() {
  static const GameDBHelper& helper = []() -> const GameDBHelper& {
    static GameDBHelper registry;
    registry.RegisterTransaction(GameDBType::Of<NoteTransaction>());
    return registry;
  }();
  return helper;
}

using Bytes = std::vector<uint8_t>;

// A parameterised test's name made from a case's description.
inline std::string CaseName(std::string text) {
  for (char& c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return text;
}

inline Bytes EntryOf(NoteTransaction note) {
  return TransactionWriter::EncodeEntry(note, NoteRegistry());
}

// The entries of notes "n0", "n1", ... pinned to versions 0, 1, ...
inline Bytes LogOfNotes(int count) {
  Bytes log;
  for (int i = 0; i < count; ++i) {
    const Bytes entry = EntryOf(Note("n" + std::to_string(i), static_cast<uint64_t>(i)));
    log.insert(log.end(), entry.begin(), entry.end());
  }
  return log;
}

inline Bytes ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

using varnok::testing::ScratchDirectory;

// The real file system, where the log tests keep their files.
inline engine::FileSystem& Disk() {
  static engine::LinuxFileSystem disk;
  return disk;
}

// The lines of the "GameDB" category while it lives, as "[Warning] text" and so on.
class GameDBLogLines {
 public:
  GameDBLogLines() {
    id = VarnokGames::Logging::LoggerHub::NewLog().Add(
        [this](std::string_view category, LogSeverity severity, DateTime, std::string_view text) {
          if (category != "GameDB") return;
          std::lock_guard lock(mutex);
          lines.push_back(severityName(severity) + std::string(text));
        });
  }
  ~GameDBLogLines() { VarnokGames::Logging::LoggerHub::NewLog().Remove(id); }

  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex);
    return lines;
  }
  bool Contains(std::string_view line) const {
    const auto all = Lines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  // The first line that starts with `prefix`, or none.
  std::optional<std::string> StartingWith(std::string_view prefix) const {
    for (const std::string& line : Lines()) {
      if (line.starts_with(prefix)) return line;
    }
    return std::nullopt;
  }

 private:
  static std::string severityName(LogSeverity severity) {
    switch (severity) {
      case LogSeverity::Debug:
        return "[Debug] ";
      case LogSeverity::Info:
        return "[Info] ";
      case LogSeverity::Warning:
        return "[Warning] ";
      case LogSeverity::Error:
        return "[Error] ";
    }
    return "";
  }

  mutable std::mutex mutex;
  std::vector<std::string> lines;
  int id;
};

// The main thread's executor and a worker pool; the engine clock follows the real one, so that
// short delays pass while a test waits.
class MainThread {
 public:
  MainThread() : workers(1), start(std::chrono::steady_clock::now()) {}

  // Drains until `done` holds; fails the test after ten seconds.
  template <class Predicate>
  void RunUntil(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out";
      executor.DrainDue(Now());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    executor.DrainDue(Now());
  }

  // Runs the task to its end and returns its result (rethrowing its failure).
  void Run(engine::Task<> task) {
    engine::Future<> future = engine::Start(std::move(task));
    RunUntil([&] { return future.IsDone(); });
    future.Get();
  }
  template <class T>
  T Run(engine::Task<T> task) {
    std::optional<T> result;
    Run(into(std::move(task), result));
    return std::move(*result);
  }

  double Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  engine::MainExecutor executor;
  engine::WorkerPool workers;

 private:
  template <class T>
  static engine::Task<> into(engine::Task<T> task, std::optional<T>& result) {
    result.emplace(co_await std::move(task));
  }

  std::chrono::steady_clock::time_point start;
};

}  // namespace varnok::gamedb::testing
