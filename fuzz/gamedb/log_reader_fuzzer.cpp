// Feeds arbitrary bytes to the transaction log reader, as the game reads the log and as the
// inspection tool does, and to the start-up repair. Entries must follow each other without gaps;
// a failure must name the offset right after the last intact entry, and those leading bytes must
// read again without error; every entry read must write an entry that reads back with the same
// hash and writes again to the same bytes. The repair must leave exactly the intact entries in
// the log; it may drop the remainder only when that is the start of one entry cut short, with no
// complete entry anywhere in it, and must set any other remainder aside unchanged. A second start
// must find nothing to repair.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/varnok_logging_service.h"
#include "engine/async/main_executor.h"
#include "engine/async/task.h"
#include "engine/core/engine_log.h"
#include "engine/fakes/fake_file_system.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/game_db_transaction.h"
#include "gamedb/log_entry.h"
#include "gamedb/transaction_manager.h"
#include "gamedb/transaction_reader.h"
#include "gamedb/transaction_writer.h"
#include "serialization/serialization_exception.h"

namespace {

using namespace varnok;
using namespace varnok::gamedb;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

class FuzzTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Fuzz";
  int32_t level = 0;
  std::optional<std::string> name;
  std::vector<double> amounts;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext&) const override {
    return {};
  }
  void Apply(const ITransactionContext&, IGameDB&) const override {}
  VK_RECORD_DERIVED(FuzzTransaction, GameDBTransaction, level, name, amounts)
};

const GameDBHelper& registry() {
  static GameDBHelper helper;
  static const bool registered = [] {
    helper.RegisterTransaction(GameDBType::Of<FuzzTransaction>());
    return true;
  }();
  (void)registered;
  return helper;
}

TransactionReader readerOf(std::span<const uint8_t> bytes, const GameDBHelper& helper,
                           TransactionReader::UnknownNames unknownNames) {
  return TransactionReader(
      std::make_unique<std::istringstream>(std::string(bytes.begin(), bytes.end())), helper,
      unknownNames);
}

struct ReadResult {
  int entries = 0;
  std::optional<TransactionReadFailure> failure;
};

// Reads all entries, checking that they follow each other and that each one writes back.
ReadResult readAll(std::span<const uint8_t> bytes, const GameDBHelper& helper,
                   TransactionReader::UnknownNames unknownNames) {
  TransactionReader reader = readerOf(bytes, helper, unknownNames);
  ReadResult result;
  uint64_t end = 0;
  for (;;) {
    try {
      if (!reader.Next()) break;
    } catch (const GameDBException&) {
      break;
    } catch (const serialization::SerializationException&) {
      break;
    }
    if (reader.CurrentOffset() != end) std::abort();
    end += reader.CurrentSize();
    ++result.entries;
    GameDBTransaction& read = *reader.Current();
    // Only an inspected entry can lack a name, and the writer would need a registered class.
    if (!read.transactionName || read.transactionName->empty()) continue;
    const std::string hash = read.condition.Hash();
    const Bytes entry = TransactionWriter::EncodeEntry(read, helper);
    TransactionReader again = readerOf(entry, helper, unknownNames);
    if (!again.Next() || again.Current()->condition.Hash() != hash) std::abort();
    if (TransactionWriter::EncodeEntry(*again.Current(), helper) != entry) std::abort();
  }
  result.failure = reader.Failure();
  if (result.failure && result.failure->entryOffset != end) std::abort();
  if (!result.failure && end != bytes.size()) std::abort();
  return result;
}

// Whether an entry framed exactly as the writer frames its payload starts anywhere in the bytes.
bool holdsFramedEntry(std::span<const uint8_t> bytes) {
  for (size_t offset = 0; offset + LogEntryOverhead <= bytes.size(); ++offset) {
    const auto field = bytes.subspan(offset, LogLengthFieldSize);
    const uint32_t length = field[0] | (uint32_t{field[1]} << 8) | (uint32_t{field[2]} << 16) |
                            (uint32_t{field[3]} << 24);
    if (length > bytes.size() - offset - LogEntryOverhead) continue;
    const auto trailing = bytes.subspan(offset + LogLengthFieldSize + length, LogLengthFieldSize);
    if (!std::equal(field.begin(), field.end(), trailing.begin())) continue;
    const Bytes framed =
        TransactionWriter::FrameEntry(bytes.subspan(offset + LogLengthFieldSize, length));
    const auto found = bytes.subspan(offset, framed.size());
    if (std::equal(framed.begin(), framed.end(), found.begin())) return true;
  }
  return false;
}

// Starts a log manager on the bytes and checks what the repair left.
void checkRepair(std::span<const uint8_t> bytes, const ReadResult& read) {
  engine::FakeFileSystem files;
  const fs::path dir = "/data";
  files.WriteAll(dir / "log.dat", bytes);

  engine::MainExecutor executor;
  TransactionManager manager(files, dir, "log", registry());
  engine::Start(manager.Initialize()).Get();
  if (manager.TransactionCount() != read.entries) std::abort();

  const Bytes log = files.ReadAll(dir / "log.dat");
  const size_t intact = read.failure ? read.failure->entryOffset : bytes.size();
  if (log.size() != intact || !std::equal(log.begin(), log.end(), bytes.begin())) std::abort();
  const bool cutAppend = read.failure && read.failure->endsMidEntry &&
                         !holdsFramedEntry(bytes.subspan(intact));
  const bool setAside = read.failure && !cutAppend;
  if (files.Exists(dir / "log_damaged_1.dat") != setAside) std::abort();
  if (setAside &&
      files.ReadAll(dir / "log_damaged_1.dat") != Bytes(bytes.begin() + intact, bytes.end())) {
    std::abort();
  }

  TransactionManager again(files, dir, "log", registry());
  engine::Start(again.Initialize()).Get();
  if (again.TransactionCount() != read.entries || files.Exists(dir / "log_damaged_2.dat")) {
    std::abort();
  }
}

// The digest keeps mutated payloads from ever reaching the deserializer, so an input with an odd
// first byte is a list of payloads, each a 2-byte length and its bytes, framed here with valid
// digests; a length beyond the end frames nothing and leaves the rest as a torn tail.
Bytes logOf(std::span<const uint8_t> input) {
  if (input.empty()) return {};
  if ((input[0] & 1) == 0) return Bytes(input.begin() + 1, input.end());
  Bytes log;
  auto rest = input.subspan(1);
  while (rest.size() >= 2) {
    const size_t length = rest[0] | (size_t{rest[1]} << 8);
    if (length > rest.size() - 2) break;
    const Bytes entry = TransactionWriter::FrameEntry(rest.subspan(2, length));
    log.insert(log.end(), entry.begin(), entry.end());
    rest = rest.subspan(2 + length);
  }
  log.insert(log.end(), rest.begin(), rest.end());
  return log;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The log's lines go to the engine log, which stays quiet.
  VarnokGames::Logging::VarnokLoggingService::Instance();
  engine::EngineLog::SetConsoleOutput(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input = logOf(std::span<const uint8_t>(data, size));
  const std::span<const uint8_t> bytes(input);
  const ReadResult strict = readAll(bytes, registry(), TransactionReader::UnknownNames::Refuse);
  if (strict.failure) {
    const auto intact = bytes.first(strict.failure->entryOffset);
    const ReadResult prefix = readAll(intact, registry(), TransactionReader::UnknownNames::Refuse);
    if (prefix.failure || prefix.entries != strict.entries) std::abort();
  }
  static const GameDBHelper noClasses;
  readAll(bytes, noClasses, TransactionReader::UnknownNames::ReadAsEmpty);
  checkRepair(bytes, strict);
  return 0;
}
