/*
 * Walks a transaction log from its first byte to the size measured on opening, turning each framed
 * entry into a transaction object. Next calls readEntry, which pulls bytes through readFully into
 * one buffer, keeping the frame contiguous for the digest. While reading, position, currentOffset
 * and declaredLength record how far the entry got, and Next uses them after an exception to tell a
 * cut-short entry from a damaged one. After a failure the stream is gone and further calls answer
 * false.
 */
#include "gamedb/transaction_reader.h"

#include <algorithm>
#include <span>

#include "engine/platform/crypto.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/game_db_transaction.h"
#include "gamedb/log_entry.h"
#include "serialization/byte_io.h"
#include "serialization/serializer.h"

namespace varnok::gamedb {

TransactionReader TransactionReader::Open(const engine::FileSystem& files,
                                          const std::filesystem::path& file,
                                          const GameDBHelper& helper, UnknownNames unknownNames) {
  if (!files.Exists(file)) return TransactionReader(nullptr, helper, unknownNames);
  return TransactionReader(files.OpenForReading(file), helper, unknownNames);
}

TransactionReader::TransactionReader(std::unique_ptr<std::istream> in, const GameDBHelper& helper,
                                     UnknownNames unknownNames)
    : in(std::move(in)), helper(&helper), unknownNames(unknownNames) {
  // Without a stream, size stays 0 and the first Next already answers false, which is how a
  // missing file reads as an empty log.
  if (!this->in) return;
  this->in->seekg(0, std::ios::end);
  const std::streamoff end = this->in->tellg();
  this->in->seekg(0, std::ios::beg);
  if (end < 0 || !*this->in) throw GameDBException("Cannot read the transaction log.");
  size = static_cast<uint64_t>(end);
}

bool TransactionReader::Next() {
  if (!in || position >= size) return false;
  try {
    return readEntry();
  } catch (const std::exception& e) {
    // Counted from the entry's start, because position has already moved past whatever was read
    // before the failure.
    const uint64_t remaining = size - currentOffset;
    TransactionReadFailure info{.entryOffset = currentOffset, .message = e.what()};
    if (!declaredLength) {
      info.endsMidEntry = remaining < LogLengthFieldSize;
    } else if (*declaredLength >= 0 && *declaredLength <= MaxLogPayloadLength) {
      // With two 4-byte lengths and a 16-byte digest around it, a payload declared as 100 bytes
      // needs 124. If only 60 remain, the entry was cut short; if 124 or more remain, it is
      // complete but damaged. A length outside the valid range gives no usable end, so the flag
      // stays false.
      info.endsMidEntry = remaining < static_cast<uint64_t>(*declaredLength) + LogEntryOverhead;
    }
    failure = std::move(info);
    Close();
    throw;
  }
}

void TransactionReader::Close() { in.reset(); }

bool TransactionReader::readEntry() {
  currentOffset = position;
  declaredLength.reset();
  readFully(0, LogLengthFieldSize, "Transaction Read Error: first length token");
  const int32_t length = serialization::LittleEndianAt<int32_t>(buffer.data());
  declaredLength = length;
  if (length > MaxLogPayloadLength) {
    fail("Transaction Read Error: Unexpected large payload length");
  }
  if (length < 0) fail("Transaction Read Error: Unexpected negative payload length");
  const auto n = static_cast<size_t>(length);
  // A length beyond the end of the log cannot be read; found before the buffer grows to it, so
  // that a damaged length field costs no megabyte of zeroes.
  if (n > size - position) fail("Transaction Read Error: transaction data");
  // The buffer only grows and is reused, so bytes of a longer earlier entry may remain behind this
  // one; the spans below are therefore bounded by n.
  if (buffer.size() < n + 2 * LogLengthFieldSize) buffer.resize(n + 2 * LogLengthFieldSize);
  readFully(LogLengthFieldSize, n, "Transaction Read Error: transaction data");

  const std::span<const uint8_t> payload(buffer.data() + LogLengthFieldSize, n);
  // The payload is parsed twice: first for its base fields, to learn the name, then as the
  // registered type. Both happen before the digest check, so corruption may surface as a
  // serializer error instead of a hash mismatch.
  auto base = serialization::Serializer::Deserialize<EmptyTransaction>(payload);
  const GameDBType* type =
      base.transactionName ? helper->GetTransactionType(*base.transactionName) : nullptr;
  if (type != nullptr) {
    current = serialization::Serializer::Deserialize<GameDBTransaction>(type->Record(), payload);
  } else if (unknownNames == UnknownNames::ReadAsEmpty) {
    current = std::make_shared<EmptyTransaction>(std::move(base));
  } else {
    fail("Transaction Read Error: Unknown Transaction");
  }

  readFully(LogLengthFieldSize + n, LogLengthFieldSize,
            "Transaction Read Error: second length token");
  if (serialization::LittleEndianAt<int32_t>(buffer.data() + LogLengthFieldSize + n) != length) {
    fail("Transaction Read Error: length mismatch");
  }
  engine::Md5Digest stored;
  if (!in->read(reinterpret_cast<char*>(stored.data()), LogDigestSize)) {
    fail("Transaction Read Error: hash data");
  }
  // The digest bypasses readFully, so position is advanced by hand; it now marks the next entry's
  // start.
  position += LogDigestSize;
  const engine::Md5Digest actual =
      engine::Md5(std::span<const uint8_t>(buffer.data(), n + 2 * LogLengthFieldSize));
  if (actual != stored) fail("Transaction Read Error: hash mismatch");
  return true;
}

void TransactionReader::readFully(size_t offset, size_t count, const char* failureMessage) {
  if (!in->read(reinterpret_cast<char*>(buffer.data() + offset),
                static_cast<std::streamsize>(count))) {
    fail(failureMessage);
  }
  position += count;
}

void TransactionReader::fail(const std::string& message) { throw GameDBException(message); }

}  // namespace varnok::gamedb
