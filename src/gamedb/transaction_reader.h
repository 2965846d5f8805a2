// Reads the entries of a transaction log one by one, checking each completely: both length
// fields, the digest and the transaction's registered name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/file_system.h"

namespace varnok::gamedb {

class GameDBHelper;
class GameDBTransaction;

// Where and how reading stopped on a damaged entry.
struct TransactionReadFailure {
  // The offset of the entry that could not be read; every entry before it is intact.
  uint64_t entryOffset = 0;
  // The file ends before the entry's declared end: an append that was cut short, as opposed to a
  // complete entry that is damaged.
  bool endsMidEntry = false;
  std::string message;
};

class TransactionReader {
 public:
  // What to do with an entry whose transaction name is not registered.
  enum class UnknownNames {
    Refuse,       // a read error, as the game needs
    ReadAsEmpty,  // Current is an EmptyTransaction with the base fields, as inspection tools need
  };

  // A reader over the log file; a missing file is an empty log.
  static TransactionReader Open(const engine::FileSystem& files, const std::filesystem::path& file,
                                const GameDBHelper& helper,
                                UnknownNames unknownNames = UnknownNames::Refuse);
  // A reader over any stream of log bytes.
  TransactionReader(std::unique_ptr<std::istream> in, const GameDBHelper& helper,
                    UnknownNames unknownNames = UnknownNames::Refuse);

  // Reads the next entry; false at the end of the log (or after Close). A damaged entry closes
  // the reader and throws: GameDBException with "Transaction Read Error: ..." for the framing,
  // the digest and unknown names, the serializer's error for a payload it cannot read.
  bool Next();
  // The transaction read last; already set when a later check of its entry fails.
  const std::shared_ptr<GameDBTransaction>& Current() const { return current; }
  void Close();

  // The offset and size of the entry read last.
  uint64_t CurrentOffset() const { return currentOffset; }
  uint64_t CurrentSize() const { return position - currentOffset; }
  // Set once Next has thrown.
  const std::optional<TransactionReadFailure>& Failure() const { return failure; }

 private:
  bool readEntry();
  void readFully(size_t offset, size_t count, const char* failureMessage);
  [[noreturn]] void fail(const std::string& message);

  std::unique_ptr<std::istream> in;
  const GameDBHelper* helper;
  UnknownNames unknownNames;
  uint64_t size = 0;
  uint64_t position = 0;
  uint64_t currentOffset = 0;
  // The payload length of the entry being read, once known.
  std::optional<int32_t> declaredLength;
  // Both length fields and the payload of the entry being read, as the digest covers them.
  std::vector<uint8_t> buffer = std::vector<uint8_t>(1024);
  std::shared_ptr<GameDBTransaction> current;
  std::optional<TransactionReadFailure> failure;
};

}  // namespace varnok::gamedb
