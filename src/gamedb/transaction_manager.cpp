/*
 * Keeps the transaction log: appends encoded transactions on a worker, hands out readers, and
 * removes entries from the front or the end by rewriting the file. Appends, reads and removals
 * take turns through the access manager, and each granted turn must be released once.
 * PurgeTransactions does not wait for a turn; it raises `generation`, by which queued groups and a
 * paused removal see that their log is gone. The state lives in `shared`, which queued work and
 * coroutines keep alive beyond the manager.
 */
#include "gamedb/transaction_manager.h"

#include <chrono>
#include <exception>
#include <utility>

#include "engine/async/delay.h"
#include "engine/async/worker.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/game_db_transaction.h"
#include "gamedb/log_entry.h"
#include "gamedb/side_file.h"
#include "gamedb/transaction_writer.h"

namespace varnok::gamedb {
namespace {

namespace fs = std::filesystem;
using Stopwatch = std::chrono::steady_clock;

// A long removal lets the game run: after every group of entries it checks how long it has been
// working and pauses once that exceeds the budget.
constexpr int deletionGroupSize = 51;
// The clock is read only after each full group, so a stretch of work can run past 50 ms by the
// time that 51 entries take.
constexpr auto deletionWorkBudget = std::chrono::milliseconds(50);
constexpr double deletionPauseSeconds = 0.010;

// Releases a turn however the operation that holds it ends.
class HeldTurn {
 public:
  explicit HeldTurn(AccessManager& accessManager) : accessManager(accessManager) {}
  ~HeldTurn() { accessManager.ReleaseAccess(); }
  HeldTurn(const HeldTurn&) = delete;
  HeldTurn& operator=(const HeldTurn&) = delete;

 private:
  AccessManager& accessManager;
};

}  // namespace

TransactionManager::TransactionManager(engine::FileSystem& files, fs::path directory,
                                       std::string baseFileName, const GameDBHelper& gameDBHelper)
    : shared(std::make_shared<Shared>(
          files,
          SecureFileModification(files, directory / (baseFileName + ".dat"),
                                 directory / (baseFileName + "_mod.dat"),
                                 directory / (baseFileName + "_mod_marker.dat")),
          directory, baseFileName, gameDBHelper)),
      log(shared->log) {}

// With `abandoned` set, an append that fails again gives up its group and releases the turn
// instead of waiting for another attempt. If the retry cannot even be queued, the group's turn is
// released here.
TransactionManager::~TransactionManager() {
  shared->abandoned = true;
  try {
    RetryFailedAppend();
  } catch (const std::exception& e) {
    shared->log.Error(std::string("Dropped a transaction the log could not take: ") + e.what());
    shared->accessManager.ReleaseAccess();
  }
}

engine::Task<> TransactionManager::Initialize() {
  if (initialized) co_return;
  log.Info("Initializing TransactionManager...");
  setAsideUnreadableWorkingCopy();
  if (shared->modification.RecoverPendingModification()) {
    log.Warn("Recovered pending modifications.");
  }
  int32_t count = 0;
  TransactionReader reader = TransactionReader::Open(shared->files, OriginalFile(), shared->helper);
  try {
    while (reader.Next()) ++count;
  } catch (const std::exception&) {
    // Only a failure the reader has recorded gives an offset to cut at; any other exception leaves
    // the log untouched.
    if (!reader.Failure()) throw;
    repair(*reader.Failure(), count);
  }
  shared->transactionCount = count;
  log.Info("Initialized with " + std::to_string(count) + " transactions.");
  initialized = true;
}

// A rewrite deletes its marker only once the working copy is complete on the disk, so a working
// copy without the marker replaces the log at recovery. One that does not read through was
// damaged there instead, and taking it would lose the log: it goes aside, and the log stays.
void TransactionManager::setAsideUnreadableWorkingCopy() {
  const auto& files = shared->files;
  if (files.Exists(MarkerFile()) || !files.Exists(WorkingFile())) return;
  TransactionReader reader = TransactionReader::Open(files, WorkingFile(), shared->helper);
  try {
    while (reader.Next()) {
    }
    return;
  } catch (const std::exception& e) {
    const fs::path aside =
        FreeSideFile(shared->files, shared->directory, shared->baseFileName + "_mod_damaged");
    shared->files.Move(WorkingFile(), aside);
    log.Error("The working copy of a rewrite of the transaction log does not read (" +
              std::string(e.what()) + "); kept the log and moved the copy to " +
              aside.filename().string() + ".");
  }
}

// Cuts the log at the first unreadable entry, using the marker protocol. With 1000 bytes and a
// failure at offset 700, bytes 0 to 699 become the new log, and the last 300 are either dropped as
// a torn append or saved to a side file.
void TransactionManager::repair(const TransactionReadFailure& failure, int32_t intactEntries) {
  const std::vector<uint8_t> bytes = shared->files.ReadAll(OriginalFile());
  const auto intact = std::span(bytes).first(failure.entryOffset);
  const auto rest = std::span(bytes).subspan(failure.entryOffset);
  // A length field damaged into a value past the end looks like a cut append too; only bytes
  // without a complete entry anywhere in them are the start of the last append.
  const bool tornTail = failure.endsMidEntry && !HoldsCompleteEntry(rest);
  const SecureFileModification& modification = shared->modification;
  fs::path damagedFile;
  try {
    modification.BeginModification();
    shared->files.WriteAtomic(WorkingFile(), intact);
    if (!tornTail) {
      // The side file is written before EndModification, so the log does not lose these bytes
      // until they are stored elsewhere.
      damagedFile =
          FreeSideFile(shared->files, shared->directory, shared->baseFileName + "_damaged");
      shared->files.WriteAtomic(damagedFile, rest);
    }
    modification.EndModification();
  } catch (...) {
    // While the marker exists this discards the new copy and keeps the log as it was; once the
    // marker is gone it finishes the move.
    modification.RecoverPendingModification();
    throw;
  }
  const std::string kept = std::to_string(intactEntries) + " complete transactions";
  if (tornTail) {
    log.Warn("Dropped an incomplete entry of " + std::to_string(rest.size()) +
             " bytes at the end of the transaction log after " + kept + ": " + failure.message);
  } else {
    log.Error("The transaction log is damaged after " + kept + ": " + failure.message +
              ". Moved the remaining " + std::to_string(rest.size()) + " bytes to " +
              damagedFile.filename().string() + ".");
  }
}

// Encodes at the call, then joins the open group. Only the entry that opens a group asks for a
// turn: three writes made while another operation holds the turn become one group with 3 entries
// and a single append.
void TransactionManager::WriteTransaction(GameDBTransaction& transaction) {
  const std::vector<uint8_t> entry = TransactionWriter::EncodeEntry(transaction, shared->helper);
  const std::shared_ptr<Shared::Group> group = shared->addToGroup(entry);
  if (!group) return;  // the open group's turn is asked for already
  std::shared_ptr<Shared> state = shared;
  // The turn may begin on the worker that ends the turn before it; the pool is looked up then,
  // so that a turn beginning after the engine has gone is logged rather than queued nowhere.
  state->accessManager.GetAccess([state, group] {
    try {
      engine::WorkerPool::Current().Enqueue([state, group] { state->append(group); });
    } catch (const std::exception& e) {
      // Closes the group that will not be written, so that the next transaction opens a new one
      // and asks for a turn of its own.
      state->sealOpenGroup();
      state->log.Error(std::string("Couldn't queue the transaction for the log: ") + e.what());
      state->accessManager.ReleaseAccess();
    }
  });
}

// Returns the group only to the caller that opened it, who must then ask for its turn; null means
// the entry joined an open group. The generation is taken at opening, so a later purge makes the
// whole group stale.
std::shared_ptr<TransactionManager::Shared::Group> TransactionManager::Shared::addToGroup(
    std::span<const uint8_t> entry) {
  std::lock_guard lock(groupMutex);
  const bool opens = !openGroup;
  if (opens) {
    openGroup = std::make_shared<Group>();
    openGroup->generation = generation;
  }
  openGroup->bytes.insert(openGroup->bytes.end(), entry.begin(), entry.end());
  ++openGroup->entries;
  return opens ? openGroup : nullptr;
}

void TransactionManager::Shared::sealOpenGroup() {
  std::lock_guard lock(groupMutex);
  openGroup.reset();
}

void TransactionManager::Shared::append(const std::shared_ptr<Group>& group) {
  {
    // From here on the group takes no more entries, and nobody else changes it.
    std::lock_guard lock(groupMutex);
    // Another group may be open by now: a reader or removal seals this one when it is requested,
    // and writes after that open the next.
    if (openGroup == group) openGroup.reset();
  }
  {
    // Held across the generation check and the write, so that a purge cannot replace the file
    // between the two.
    std::lock_guard lock(fileMutex);
    if (generation != group->generation) {
      log.Warn(group->entries == 1
                   ? std::string("Dropped a transaction queued before the transaction log was "
                                 "purged.")
                   : "Dropped " + std::to_string(group->entries) +
                         " transactions queued before the transaction log was purged.");
    } else {
      try {
        files.Append(modification.OriginalFile(), group->bytes);
        transactionCount += group->entries;
        if (appendFailing.exchange(false)) log.Info("The transaction log is written again.");
      } catch (const std::exception& e) {
        const std::string reason =
            std::string("Couldn't append the transaction to the log: ") + e.what();
        if (!abandoned) {
          log.Error(reason + ". The transaction and every later one wait for the next attempt.");
          std::lock_guard failedLock(failedMutex);
          // Keeping the turn holds back later appends, which preserves the order of entries in the
          // log until RetryFailedAppend queues this group again or a purge drops it.
          failed = group;
          appendFailing = true;
          return;  // the turn stays with the failed group
        }
        log.Error(reason + ". The database has stopped; the transaction is lost.");
      }
    }
  }
  accessManager.ReleaseAccess();
}

// Returns whether a failed group was waiting and is queued again, not whether it was written. The
// group still holds its turn, so it goes straight to the worker without asking for another.
bool TransactionManager::RetryFailedAppend() {
  std::shared_ptr<Shared::Group> retry;
  {
    std::lock_guard lock(shared->failedMutex);
    retry = std::exchange(shared->failed, nullptr);
  }
  if (!retry) return false;
  std::shared_ptr<Shared> state = shared;
  try {
    engine::WorkerPool::Current().Enqueue([state, retry] { state->append(retry); });
  } catch (...) {
    std::lock_guard lock(shared->failedMutex);
    shared->failed = std::move(retry);
    throw;
  }
  return true;
}

// Seals at the call, so that transactions written from now on start a new group instead of joining
// one that asked for its turn before the reader. The coroutine gets `shared` and not `this`, so it
// does not depend on the manager's lifetime.
engine::Task<TransactionReader> TransactionManager::GetReader() {
  shared->sealOpenGroup();
  return getReader(shared);
}

engine::Task<TransactionReader> TransactionManager::getReader(std::shared_ptr<Shared> state) {
  co_await state->accessManager.GetAccess();
  try {
    // On success the turn stays held after the coroutine ends; the caller gives it back through
    // ReleaseReader.
    co_return TransactionReader::Open(state->files, state->modification.OriginalFile(),
                                      state->helper);
  } catch (...) {
    state->accessManager.ReleaseAccess();
    throw;
  }
}

void TransactionManager::ReleaseReader(TransactionReader& reader) {
  reader.Close();
  shared->accessManager.ReleaseAccess();
}

engine::Task<> TransactionManager::DeleteTransactionsTill(std::string hash) {
  shared->sealOpenGroup();
  return deleteTill(shared, std::move(hash));
}

// Copies only the entries after the one with `hash` and swaps the copy in. For entries A, B, C, D
// and the hash of B, C and D are copied, `kept` is 2 and two are reported as deleted. Without a
// match nothing is copied and the log stays.
engine::Task<> TransactionManager::deleteTill(std::shared_ptr<Shared> state, std::string hash) {
  const SecureFileModification& modification = state->modification;
  co_await state->accessManager.GetAccess();
  HeldTurn turn(state->accessManager);
  const uint64_t generation = state->generation;
  const auto started = Stopwatch::now();
  auto resumed = started;
  int32_t kept = 0;
  bool found = false;
  bool purged = false;
  std::exception_ptr error;
  {
    std::optional<TransactionReader> reader;
    std::optional<TransactionWriter> writer;
    try {
      modification.BeginModification();
      reader.emplace(
          TransactionReader::Open(state->files, modification.OriginalFile(), state->helper));
      writer.emplace(
          TransactionWriter::Create(state->files, modification.WorkingFile(), state->helper));
      int inGroup = 0;
      while (reader->Next()) {
        if (found) {
          writer->Write(*reader->Current());
          ++kept;
        } else if (reader->Current()->condition.Hash() == hash) {
          found = true;
        }
        if (++inGroup < deletionGroupSize) continue;
        inGroup = 0;
        if (Stopwatch::now() - resumed <= deletionWorkBudget) continue;
        co_await engine::Delay(deletionPauseSeconds);
        // During the pause a purge, which needs no turn, may have replaced the log; going on would
        // bring entries of the old state back.
        if (state->generation != generation) {
          purged = true;
          break;
        }
        resumed = Stopwatch::now();
      }
      if (!purged) {
        reader->Close();
        writer->Close();
      }
    } catch (...) {
      error = std::current_exception();
    }
  }
  // The purge has replaced the log and the working copy; neither is this removal's any more.
  if (purged) {
    state->log.Warn(
        "Stopped deleting synced transactions: the transaction log was purged meanwhile.");
    co_return;
  }
  if (error || !found) modification.RecoverPendingModification();
  if (error) std::rethrow_exception(error);
  if (!found) {
    state->log.Warn(
        "Couldn't delete synced transactions: Didn't find the hash in current transactions. "
        "Aborting.");
    co_return;
  }
  modification.EndModification();
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(Stopwatch::now() - started);
  state->log.Info("Deleted " + std::to_string(state->transactionCount - kept) +
                  " transactions in " + std::to_string(elapsed.count()) + "ms");
  state->transactionCount = kept;
}

engine::Task<> TransactionManager::DeleteTransactionsAfter(std::optional<std::string> hash) {
  shared->sealOpenGroup();
  return deleteAfter(shared, std::move(hash));
}

// Keeps the log up to and including the entry with `hash`: for entries A, B, C, D and the hash of
// B, A and B stay, while C and D go to a side file. Without a hash the whole file is set aside. A
// hash that matches no entry copies them all, so nothing is dropped.
engine::Task<> TransactionManager::deleteAfter(std::shared_ptr<Shared> state,
                                               std::optional<std::string> hash) {
  const SecureFileModification& modification = state->modification;
  state->log.Warn("Deletion of unapplied Transactions Requested.");
  co_await state->accessManager.GetAccess();
  HeldTurn turn(state->accessManager);
  const int32_t before = state->transactionCount;
  const fs::path keptFile = FreeSideFile(state->files, state->directory,
                                         state->baseFileName + "_unapplied");
  if (!hash) {
    state->log.Warn("Deleting complete transaction file due to request.");
    if (state->files.Exists(modification.OriginalFile())) {
      state->files.Move(modification.OriginalFile(), keptFile);
      state->logKept(before, keptFile);
    }
    state->transactionCount = 0;
    co_return;
  }
  int32_t copied = 0;
  try {
    modification.BeginModification();
    TransactionReader reader =
        TransactionReader::Open(state->files, modification.OriginalFile(), state->helper);
    TransactionWriter writer =
        TransactionWriter::Create(state->files, modification.WorkingFile(), state->helper);
    uint64_t keptUpTo = 0;
    while (reader.Next()) {
      writer.Write(*reader.Current());
      ++copied;
      // Where the kept part of the log ends: offset 300 and size 120 give 420. It stays 0 for an
      // empty log.
      keptUpTo = reader.CurrentOffset() + reader.CurrentSize();
      if (reader.Current()->condition.Hash() == *hash) break;
    }
    reader.Close();
    writer.Close();
    // The dropped entries go to the side file, byte for byte, before the log loses them.
    const std::vector<uint8_t> log = state->files.ReadAll(modification.OriginalFile());
    if (log.size() > keptUpTo) {
      state->files.WriteAtomic(keptFile, std::span(log).subspan(keptUpTo));
    }
    modification.EndModification();
    if (log.size() > keptUpTo) state->logKept(before - copied, keptFile);
  } catch (...) {
    modification.RecoverPendingModification();
    throw;
  }
  state->transactionCount = copied;
}

void TransactionManager::Shared::logKept(int32_t entries, const fs::path& file) const {
  log.Error("Kept " + std::to_string(entries) +
            " transactions that could not be applied in " + file.filename().string() + ".");
}

// Empties the log without waiting for a turn. `fileMutex` keeps a running append out, and the
// raised `generation` makes groups queued earlier and a paused removal drop their work.
void TransactionManager::PurgeTransactions() {
  bool droppedFailed = false;
  {
    std::lock_guard lock(shared->fileMutex);
    ++shared->generation;
    // Entries queued from now on belong to the new log.
    shared->sealOpenGroup();
    // A failed append belongs to the replaced state too; its turn goes to whoever waits.
    {
      std::lock_guard failedLock(shared->failedMutex);
      droppedFailed = std::exchange(shared->failed, nullptr) != nullptr;
      if (droppedFailed) shared->appendFailing = false;
    }
    // A removal paused half-way may have written part of its working copy; the purge starts the
    // working copy afresh, and the removal gives up when it resumes.
    shared->modification.BeginModification();
    shared->files.WriteAll(WorkingFile(), {});
    shared->modification.EndModification();
    shared->transactionCount = 0;
  }
  // The failed group held a turn that nobody else would release now. This comes after `fileMutex`
  // is let go, because the next turn may begin on this thread.
  if (droppedFailed) shared->accessManager.ReleaseAccess();
}

bool TransactionManager::HasQueuedWriteTransactions() const {
  // Readers and removals use the same turns, so this can be true with no write waiting.
  return shared->accessManager.IsBlocked() || shared->accessManager.QueueCount() > 0;
}

}  // namespace varnok::gamedb
