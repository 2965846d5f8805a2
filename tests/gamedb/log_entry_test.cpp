// Log entries: their bytes, reading them back, and every way in which an entry can be refused.
#include "gamedb/log_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "gamedb/game_db_exception.h"
#include "gamedb/transaction_reader.h"
#include "gamedb/transaction_writer.h"
#include "log_test_support.h"
#include "serialization/serialization_exception.h"
#include "serialization/serializer.h"

namespace varnok::gamedb::testing {
namespace {

// The bytes are copied into a string through an iterator range, so zero bytes inside an entry do
// not end it early. The stream owns that copy, and the reader can outlive `bytes`.
std::unique_ptr<std::istream> streamOf(const Bytes& bytes) {
  return std::make_unique<std::istringstream>(std::string(bytes.begin(), bytes.end()));
}

// Overwrites four existing bytes, lowest first, the order in which entries store their lengths;
// `offset + 4` must not pass the end. Going through uint32_t keeps the sign out of the shifts: -1
// becomes FF FF FF FF and 1'048'577 becomes 01 00 10 00.
void putInt32(Bytes& bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

TEST(LogEntry, TenBytePayloadMakesTheThirtyFourByteEntry) {
  const Bytes payload{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const Bytes expected{0x0A, 0x00, 0x00, 0x00,                                      // n = 10
                       0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,  // payload
                       0x0A, 0x00, 0x00, 0x00,                                      // n again
                       // MD5 of bytes 0 to 17
                       0x7C, 0x09, 0xD2, 0x6D, 0xCB, 0x0D, 0x31, 0xA1, 0xC2, 0x32, 0xCC, 0x1E, 0x45,
                       0x22, 0x70, 0xE3};
  EXPECT_EQ(TransactionWriter::FrameEntry(payload), expected);
  EXPECT_EQ(expected.size(), 34u);
}

TEST(LogEntry, TransactionsReadBackWithTheirNameTimeAndCondition) {
  const GameDBHelper& helper = NoteRegistry();
  NoteTransaction first = Note("first", 3);
  NoteTransaction second = Note("second", 4);
  second.transactionName = "Note";
  // EncodeEntry takes the transaction by reference and fills in an empty name on the object
  // itself. `first` goes in without a name and `second` with one, so both ways are covered. The
  // comparison payload below must be serialized after this call, or it would lack the name that
  // the entry contains.
  const Bytes a = TransactionWriter::EncodeEntry(first, helper);
  const Bytes b = TransactionWriter::EncodeEntry(second, helper);
  EXPECT_EQ(first.transactionName, "Note") << "an empty name is filled in from the registry";

  // The payload is the transaction as a root record, framed as FrameEntry frames it.
  const Bytes payload = serialization::Serializer::Serialize(first);
  EXPECT_EQ(a, TransactionWriter::FrameEntry(payload));
  EXPECT_EQ(a.size(), payload.size() + LogEntryOverhead);

  Bytes log = a;
  log.insert(log.end(), b.begin(), b.end());
  // Entries stand back to back with no separator, so the size of one entry alone decides where the
  // next begins. That is why the second offset checked below equals `a.size()`.
  TransactionReader reader(streamOf(log), helper);
  ASSERT_TRUE(reader.Next());
  const auto* read = dynamic_cast<const NoteTransaction*>(reader.Current().get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->text, "first");
  EXPECT_EQ(read->transactionName, "Note");
  EXPECT_EQ(read->ts, first.ts);
  EXPECT_EQ(read->condition.Hash(), first.condition.Hash());
  EXPECT_EQ(reader.CurrentOffset(), 0u);
  EXPECT_EQ(reader.CurrentSize(), a.size());
  ASSERT_TRUE(reader.Next());
  EXPECT_EQ(dynamic_cast<const NoteTransaction&>(*reader.Current()).text, "second");
  EXPECT_EQ(reader.CurrentOffset(), a.size());
  // Running out of bytes exactly between two entries is the normal end: Next returns false and no
  // failure is recorded.
  EXPECT_FALSE(reader.Next());
  EXPECT_FALSE(reader.Failure());
}

TEST(LogEntry, MissingFileIsAnEmptyLog) {
  const GameDBHelper& helper = NoteRegistry();
  ScratchDirectory dir;
  TransactionReader reader = TransactionReader::Open(Disk(), dir / "none.dat", helper);
  EXPECT_FALSE(reader.Next());
}

// A log of two good entries followed by a third that is damaged as each case says.
struct DamageCase {
  const char* what;
  void (*damage)(Bytes& third);
  const char* message;  // null: the serializer's own error
  // True where the bytes run out before the entry is complete, false where the bytes that were
  // read are themselves wrong.
  bool endsMidEntry;
};

// An entry is a 4-byte length, the payload, the length again and a 16-byte digest, so the second
// length starts 20 bytes before the end and the payload is 24 bytes shorter than the entry.
// Resizing to 10 leaves the length and 6 payload bytes. The limit of 1,048,576 is inclusive: that
// length passes the range check and fails only for want of bytes, while one more is refused at
// once. Spoiling the first payload byte also makes the digest wrong, yet the serializer's error
// comes first, because the payload is decoded before the digest is compared.
const DamageCase damageCases[] = {
    {"two bytes of the first length", [](Bytes& e) { e.resize(2); },
     "Transaction Read Error: first length token", true},
    {"length 1,048,577", [](Bytes& e) { putInt32(e, 0, 1'048'577); },
     "Transaction Read Error: Unexpected large payload length", false},
    {"negative length", [](Bytes& e) { putInt32(e, 0, -1); },
     "Transaction Read Error: Unexpected negative payload length", false},
    {"payload cut off", [](Bytes& e) { e.resize(10); }, "Transaction Read Error: transaction data",
     true},
    {"the largest length, far beyond the end", [](Bytes& e) { putInt32(e, 0, 1'048'576); },
     "Transaction Read Error: transaction data", true},
    {"cut before the second length", [](Bytes& e) { e.erase(e.end() - 20, e.end()); },
     "Transaction Read Error: second length token", true},
    {"second length differs",
     [](Bytes& e) { putInt32(e, e.size() - 20, static_cast<int32_t>(e.size() - 24 + 1)); },
     "Transaction Read Error: length mismatch", false},
    {"digest cut off", [](Bytes& e) { e.erase(e.end() - 3, e.end()); },
     "Transaction Read Error: hash data", true},
    {"digest differs", [](Bytes& e) { e.back() ^= 0x01; }, "Transaction Read Error: hash mismatch",
     false},
    {"payload not a record", [](Bytes& e) { e[4] = 0xFF; }, nullptr, false},
};

class DamagedEntry : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedEntry, StopsWithItsMessageAfterTheIntactEntries) {
  const DamageCase& c = GetParam();
  const GameDBHelper& helper = NoteRegistry();
  Bytes third = EntryOf(Note("third", 2));
  c.damage(third);
  Bytes log = LogOfNotes(2);
  // The damaged entry begins where the two good ones end, and this is the offset the failure must
  // report, so that a caller can cut the log there.
  const size_t intact = log.size();
  log.insert(log.end(), third.begin(), third.end());

  TransactionReader reader(streamOf(log), helper);
  ASSERT_TRUE(reader.Next());
  ASSERT_TRUE(reader.Next());
  if (c.message != nullptr) {
    try {
      reader.Next();
      FAIL() << "no error";
    } catch (const GameDBException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  } else {
    // The serializer's exception passes through Next with its own type, but the reader still
    // records the failure, so the checks below hold for both branches.
    EXPECT_THROW(reader.Next(), serialization::SerializationException);
  }
  ASSERT_TRUE(reader.Failure());
  EXPECT_EQ(reader.Failure()->entryOffset, intact);
  EXPECT_EQ(reader.Failure()->endsMidEntry, c.endsMidEntry);
  EXPECT_FALSE(reader.Next()) << "the failure closes the reader";
}

// Test names may hold only letters, digits and underscores, so CaseName turns "length 1,048,577"
// into "length_1_048_577". Descriptions must still differ after that replacement.
INSTANTIATE_TEST_SUITE_P(Log, DamagedEntry, ::testing::ValuesIn(damageCases),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST(LogEntry, CurrentIsTheDamagedEntrysTransactionWhenItsDigestFails) {
  const GameDBHelper& helper = NoteRegistry();
  Bytes log = EntryOf(Note("damaged", 5));
  // Only the last digest byte changes. The payload still decodes, and the transaction is already
  // in Current when the comparison throws, so a caller can name what was damaged.
  log.back() ^= 0x80;
  TransactionReader reader(streamOf(log), helper);
  EXPECT_THROW(reader.Next(), GameDBException);
  ASSERT_NE(reader.Current(), nullptr);
  EXPECT_EQ(dynamic_cast<const NoteTransaction&>(*reader.Current()).text, "damaged");
}

TEST(LogEntry, UnregisteredNameIsRefusedOrReadAsEmptyOnRequest) {
  // This registry has no transactions registered, while EntryOf encodes with the one that knows
  // "Note". The entry itself is therefore intact, and only its name is unknown to the reader.
  const GameDBHelper unaware;
  const Bytes log = EntryOf(Note("from a newer game", 7));

  TransactionReader strict(streamOf(log), unaware);
  try {
    strict.Next();
    FAIL() << "no error";
  } catch (const GameDBException& e) {
    EXPECT_STREQ(e.what(), "Transaction Read Error: Unknown Transaction");
  }
  // The entry is complete, so its failure must not look like an append that was cut short.
  EXPECT_FALSE(strict.Failure()->endsMidEntry);

  TransactionReader lenient(streamOf(log), unaware, TransactionReader::UnknownNames::ReadAsEmpty);
  ASSERT_TRUE(lenient.Next());
  EXPECT_NE(dynamic_cast<const EmptyTransaction*>(lenient.Current().get()), nullptr);
  EXPECT_EQ(lenient.Current()->transactionName, "Note");
  EXPECT_EQ(lenient.Current()->condition.Hash(), Note("", 7).condition.Hash());
  EXPECT_FALSE(lenient.Next());
}

TEST(LogEntry, AnEntryReadersWouldRefuseIsNeverWritten) {
  const GameDBHelper& helper = NoteRegistry();
  // Just below the limit: written and read back.
  NoteTransaction large = Note(std::string(MaxLogPayloadLength - 200, 'x'), 1);
  // The text is 200 bytes short of the limit, which leaves room for the name, time and condition
  // that share the payload with it.
  const Bytes entry = TransactionWriter::EncodeEntry(large, helper);
  TransactionReader reader(streamOf(entry), helper);
  ASSERT_TRUE(reader.Next());
  EXPECT_EQ(dynamic_cast<const NoteTransaction&>(*reader.Current()).text.size(), large.text.size());

  // The text alone fills the limit, so the other fields push the payload over it.
  NoteTransaction oversized = Note(std::string(MaxLogPayloadLength, 'x'), 1);
  try {
    TransactionWriter::EncodeEntry(oversized, helper);
    FAIL() << "no error";
  } catch (const GameDBException& e) {
    // Only the leading digits of the size are checked, since the exact number depends on how the
    // other fields are encoded.
    EXPECT_THAT(e.what(), ::testing::StartsWith("Transaction Note is too large for the log: 10"));
    EXPECT_THAT(e.what(), ::testing::EndsWith(" bytes, at most 1048576 allowed."));
  }
  // FrameEntry checks the limit itself, for callers that bring their own payload. It has no
  // transaction to name and throws a length_error instead of a GameDBException.
  EXPECT_THROW(TransactionWriter::FrameEntry(Bytes(MaxLogPayloadLength + 1)), std::length_error);
}

}  // namespace
}  // namespace varnok::gamedb::testing
