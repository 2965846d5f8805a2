/*
 * Lists a transaction log by stepping a TransactionReader over the file's bytes, held in memory,
 * until it reports the end or throws. Each entry is printed as soon as it is read, so the intact
 * ones before a damaged entry still appear. The listing and the read error go to out; wrong
 * arguments and an unreadable file go to err.
 */
#include "log_command.h"

#include <exception>
#include <sstream>

#include "game_registry.h"
#include "gamedb/game_db_transaction.h"
#include "gamedb/transaction_reader.h"

namespace varnok::tools {
namespace {

int runLog(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1 || args[0].starts_with("--")) {
    err << "varnok-save log: expected exactly one FILE\n";
    return ExitUsage;
  }
  FileBytes file = ReadFileBytes(args[0]);
  if (!file.error.empty()) {
    err << "varnok-save log: " << file.error << "\n";
    return ExitFailed;
  }

  // Entries are read as the game reads them: a name it does not register stops the game's reading
  // of the log, so it is a read error here too.
  gamedb::TransactionReader reader(
      std::make_unique<std::istringstream>(std::string(file.bytes.begin(), file.bytes.end())),
      GameRegistry());
  int entries = 0;
  try {
    while (reader.Next()) {
      // Counted only after Next has succeeded, so in the catch block the failing entry is entries
      // + 1: after 3 intact entries the error is reported in entry 4.
      ++entries;
      const gamedb::GameDBTransaction& transaction = *reader.Current();
      out << "entry " << entries << " at byte " << reader.CurrentOffset() << " ("
          << reader.CurrentSize() << " bytes)\n"
          << "  transactionName: " << transaction.transactionName.value_or("(null)") << "\n"
          << "  ts: " << FormatDateTime(transaction.ts) << " UTC\n"
          << "  condition: " << transaction.condition.DebugString() << "\n"
          << "  hash: " << transaction.condition.Hash() << "\n";
    }
  } catch (const std::exception& e) {
    const auto& failure = reader.Failure();
    out << "read error in entry " << entries + 1 << " at byte "
        << (failure ? failure->entryOffset : 0) << ": " << e.what() << "\n";
    if (failure && failure->endsMidEntry) out << "  the file ends inside this entry\n";
    out << entries << " intact entries before the error\n";
    // A damaged log fails the command even though its intact entries were listed.
    return ExitFailed;
  }
  out << entries << " entries\n";
  return ExitOk;
}

}  // namespace

Command LogCommand() {
  return {"log", "FILE", "list the entries of the transaction log FILE and the first read error",
          runLog};
}

}  // namespace varnok::tools
