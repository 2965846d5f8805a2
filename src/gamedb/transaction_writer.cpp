/*
 * Encodes transactions as framed log entries and adds them to a file in batches. Write passes
 * through EncodeEntry and FrameEntry to WriteEntry, which collects bytes in gathered until
 * appendGathered hands them to the file system. The encoding methods are static and touch no file,
 * so an entry can be built early and written later.
 */
#include "gamedb/transaction_writer.h"

#include <stdexcept>
#include <string>

#include "engine/platform/crypto.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/game_db_transaction.h"
#include "gamedb/log_entry.h"
#include "serialization/byte_io.h"
#include "serialization/serializer.h"

namespace varnok::gamedb {
namespace {

// Checked after an entry is added, so entries are never split between appends: 262,000 gathered
// bytes plus an entry of 500 go out together as 262,500.
constexpr size_t appendSize = 256 * 1024;

}  // namespace

TransactionWriter TransactionWriter::Append(engine::FileSystem& files,
                                            const std::filesystem::path& file,
                                            const GameDBHelper& helper) {
  return TransactionWriter(files, file, helper);
}

TransactionWriter TransactionWriter::Create(engine::FileSystem& files,
                                            const std::filesystem::path& file,
                                            const GameDBHelper& helper) {
  // The file is emptied right here, even if no entry is ever written.
  files.WriteAll(file, {});
  return TransactionWriter(files, file, helper);
}

void TransactionWriter::Write(GameDBTransaction& transaction) {
  WriteEntry(EncodeEntry(transaction, *helper));
}

void TransactionWriter::WriteEntry(std::span<const uint8_t> entry) {
  gathered.insert(gathered.end(), entry.begin(), entry.end());
  if (gathered.size() >= appendSize) appendGathered();
}

void TransactionWriter::Close() { appendGathered(); }

void TransactionWriter::appendGathered() {
  if (gathered.empty()) return;
  files->Append(file, gathered);
  // Reached only when Append did not throw; after a failure the batch stays gathered.
  gathered.clear();
}

std::vector<uint8_t> TransactionWriter::EncodeEntry(GameDBTransaction& transaction,
                                                    const GameDBHelper& helper) {
  // The name must be set before serializing, because the reader picks the class to build from the
  // name inside the payload.
  if (!transaction.transactionName || transaction.transactionName->empty()) {
    transaction.transactionName = helper.GetTransactionName(transaction);
  }
  const std::vector<uint8_t> payload = serialization::Serializer::Serialize(transaction);
  // FrameEntry has the same limit; checking here first lets the error name the transaction.
  if (payload.size() > static_cast<size_t>(MaxLogPayloadLength)) {
    throw GameDBException("Transaction " + *transaction.transactionName +
                          " is too large for the log: " + std::to_string(payload.size()) +
                          " bytes, at most " + std::to_string(MaxLogPayloadLength) + " allowed.");
  }
  return FrameEntry(payload);
}

std::vector<uint8_t> TransactionWriter::FrameEntry(std::span<const uint8_t> payload) {
  if (payload.size() > static_cast<size_t>(MaxLogPayloadLength)) {
    throw std::length_error("A log entry's payload is limited to " +
                            std::to_string(MaxLogPayloadLength) + " bytes.");
  }
  const auto length = static_cast<int32_t>(payload.size());
  std::vector<uint8_t> entry;
  entry.reserve(payload.size() + LogEntryOverhead);
  serialization::AppendLittleEndian(entry, length);
  entry.insert(entry.end(), payload.begin(), payload.end());
  serialization::AppendLittleEndian(entry, length);
  // Hashed before the digest itself is added, so it covers both lengths and the payload: for 10
  // payload bytes, 18 are hashed and the entry is 34 long.
  const engine::Md5Digest digest = engine::Md5(entry);
  entry.insert(entry.end(), digest.begin(), digest.end());
  return entry;
}

}  // namespace varnok::gamedb
