// Writes transactions as log entries (framing in gamedb/log_entry.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "gamedb/log_file.h"

namespace varnok::gamedb {

class GameDBHelper;
class GameDBTransaction;

class TransactionWriter {
 public:
  // Appends to the file, creating it when it is missing.
  static TransactionWriter Append(const std::filesystem::path& file, const GameDBHelper& helper);
  // Starts a new, empty file (an existing one is emptied).
  static TransactionWriter Create(const std::filesystem::path& file, const GameDBHelper& helper);

  // Writes the transaction's entry (see EncodeEntry).
  void Write(GameDBTransaction& transaction);
  // Writes an entry already encoded by EncodeEntry.
  void WriteEntry(std::span<const uint8_t> entry);
  // Makes everything written durable and closes the file.
  void Close();

  // The entry of the transaction: an empty transactionName is first set to the registered name
  // of its class. An entry that readers would refuse, with a payload above MaxLogPayloadLength,
  // is refused here with GameDBException, so that it can never make the log unreadable.
  static std::vector<uint8_t> EncodeEntry(GameDBTransaction& transaction,
                                          const GameDBHelper& helper);
  // The entry around a payload of at most MaxLogPayloadLength bytes (std::length_error beyond).
  static std::vector<uint8_t> FrameEntry(std::span<const uint8_t> payload);

 private:
  TransactionWriter(LogFileWriter file, const GameDBHelper& helper)
      : file(std::move(file)), helper(&helper) {}

  LogFileWriter file;
  const GameDBHelper* helper;
};

}  // namespace varnok::gamedb
