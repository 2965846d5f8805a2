// Writes transactions as log entries (framing in gamedb/log_entry.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/platform/file_system.h"

namespace varnok::gamedb {

class GameDBHelper;
class GameDBTransaction;

class TransactionWriter {
 public:
  // Appends to the file, creating it when it is missing.
  static TransactionWriter Append(engine::FileSystem& files, const std::filesystem::path& file,
                                  const GameDBHelper& helper);
  // Starts a new, empty file (an existing one is emptied).
  static TransactionWriter Create(engine::FileSystem& files, const std::filesystem::path& file,
                                  const GameDBHelper& helper);

  // Writes the transaction's entry (see EncodeEntry). Entries are gathered and appended in large
  // pieces, so a rewrite of a long log syncs the device a few times, not once an entry.
  void Write(GameDBTransaction& transaction);
  // Writes an entry already encoded by EncodeEntry.
  void WriteEntry(std::span<const uint8_t> entry);
  // Makes everything written durable. A writer dropped without Close leaves out what it gathered
  // since its last append.
  void Close();

  // The entry of the transaction: an empty transactionName is first set to the registered name
  // of its class. An entry that readers would refuse, with a payload above MaxLogPayloadLength,
  // is refused here with GameDBException, so that it can never make the log unreadable.
  static std::vector<uint8_t> EncodeEntry(GameDBTransaction& transaction,
                                          const GameDBHelper& helper);
  // The entry around a payload of at most MaxLogPayloadLength bytes (std::length_error beyond).
  static std::vector<uint8_t> FrameEntry(std::span<const uint8_t> payload);

 private:
  TransactionWriter(engine::FileSystem& files, std::filesystem::path file,
                    const GameDBHelper& helper)
      : files(&files), file(std::move(file)), helper(&helper) {}

  void appendGathered();

  engine::FileSystem* files;
  std::filesystem::path file;
  const GameDBHelper* helper;
  std::vector<uint8_t> gathered;
};

}  // namespace varnok::gamedb
