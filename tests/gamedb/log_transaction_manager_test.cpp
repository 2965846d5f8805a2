// The transaction log: start-up with its recovery and repairs, appends on the worker,
// readers holding their turn, and the three ways of removing entries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "gamedb/game_db_exception.h"
#include "gamedb/log_entry.h"
#include "gamedb/transaction_manager.h"
#include "log_test_support.h"
#include "store_test_support.h"

namespace varnok::gamedb::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Each test gets its own directory and a manager on it that is not yet initialized, so that a test
// can first lay out the files a start should find.
class TransactionLog : public ::testing::Test {
 protected:
  std::filesystem::path logFile() const { return dir / "transaction_v6.dat"; }
  std::filesystem::path workingFile() const { return dir / "transaction_v6_mod.dat"; }
  std::filesystem::path markerFile() const { return dir / "transaction_v6_mod_marker.dat"; }

  void initialize() { main.Run(manager.Initialize()); }

  // The texts of the notes in the log, read as the game reads them.
  std::vector<std::string> notesInLog() const {
    std::vector<std::string> texts;
    // Opened without asking for unknown names to be read as empty, so damage or an unknown entry
    // throws here and fails the test instead of shortening the list.
    TransactionReader reader = TransactionReader::Open(Disk(), logFile(), NoteRegistry());
    while (reader.Next())
      texts.push_back(dynamic_cast<const NoteTransaction&>(*reader.Current()).text);
    return texts;
  }

  // The hash covers the condition and not the text, so a note with an empty text and the same
  // version has the hash of entry "n<index>".
  static std::string hashOfNote(int index) {
    return Note("", static_cast<uint64_t>(index)).condition.Hash();
  }

  // A failed append keeps counting as queued, so this runs into the ten-second limit of RunUntil
  // if a write fails and is not retried.
  void waitForAppends() {
    main.RunUntil([&] { return !manager.HasQueuedWriteTransactions(); });
  }

  // The order of declaration matters: the manager is built last, from the directory, and destroyed
  // first, while the main thread, the log listener and the files it uses are still there.
  ScratchDirectory dir;
  MainThread main;
  GameDBLogLines lines;
  TransactionManager manager{Disk(), dir.Path(), "transaction_v6", NoteRegistry()};
};

TEST_F(TransactionLog, NamesItsFilesAfterTheBaseName) {
  EXPECT_EQ(manager.OriginalFile(), logFile());
  EXPECT_EQ(manager.WorkingFile(), workingFile());
  EXPECT_EQ(manager.MarkerFile(), markerFile());
}

TEST_F(TransactionLog, InitializeCountsTheEntriesOnce) {
  WriteBytes(logFile(), LogOfNotes(3));
  initialize();
  EXPECT_TRUE(manager.IsInitialized());
  EXPECT_EQ(manager.TransactionCount(), 3);
  // ElementsAre wants exactly these two lines, so an unexpected warning about a recovery or a
  // repair would fail the test too.
  EXPECT_THAT(lines.Lines(), ElementsAre("[Info] Initializing TransactionManager...",
                                         "[Info] Initialized with 3 transactions."));
  initialize();
  EXPECT_EQ(lines.Lines().size(), 2u) << "a second Initialize does nothing";
}

TEST_F(TransactionLog, MissingLogIsEmptyAndCreatedByTheFirstAppend) {
  initialize();
  EXPECT_EQ(manager.TransactionCount(), 0);
  // Initialize leaves a missing log missing; the file appears only with the first append.
  EXPECT_TRUE(dir.Files().empty());

  NoteTransaction note = Note("n0", 0);
  manager.WriteTransaction(note);
  waitForAppends();
  EXPECT_EQ(ReadBytes(logFile()), LogOfNotes(1));
}

TEST_F(TransactionLog, AppendsReturnAtOnceAndLandInOrder) {
  initialize();
  // The worker is kept busy until the gate opens, so whatever is written meanwhile was written
  // on the caller's thread.
  std::promise<void> gate;
  // The pool has a single worker, so this one job blocks all appends. The shared future keeps the
  // lambda copyable.
  main.workers.Enqueue([opened = gate.get_future().share()] { opened.wait(); });
  for (int i = 0; i < 5; ++i) {
    NoteTransaction note = Note("n" + std::to_string(i), static_cast<uint64_t>(i));
    manager.WriteTransaction(note);
    // The entry is encoded inside WriteTransaction, so later changes to the caller's object must
    // not reach the log. The byte comparison at the end would show this text if they did.
    note.text = "changed after hand-over";
  }
  EXPECT_TRUE(manager.HasQueuedWriteTransactions());
  EXPECT_FALSE(std::filesystem::exists(logFile())) << "nothing is written on the caller's thread";
  gate.set_value();
  waitForAppends();
  EXPECT_EQ(manager.TransactionCount(), 5);
  EXPECT_EQ(manager.WriteTransactionQueueCounter(), 0);
  EXPECT_EQ(ReadBytes(logFile()), LogOfNotes(5)) << "names filled in, entries in order";
}

TEST_F(TransactionLog, ALogThatCannotBeLookedAtFailsTheStartInsteadOfCountingAsEmpty) {
  // A link that points to itself cannot be resolved, which is an error other than "not found".
  // Taking it for a missing log would let the manager start with zero entries while the state of
  // the real log is unknown.
  std::filesystem::create_symlink(logFile(), logFile());
  EXPECT_THROW(initialize(), engine::FileSystemError);
  EXPECT_FALSE(manager.IsInitialized());
}

TEST_F(TransactionLog, EachAppendBeginsTheNextOnTheWorkerWithoutTheMainThread) {
  initialize();
  for (int i = 0; i < 5; ++i) {
    NoteTransaction note = Note("n" + std::to_string(i), static_cast<uint64_t>(i));
    manager.WriteTransaction(note);
  }
  // Nothing runs on the main thread from here on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The loop sleeps without draining the executor, so the count can reach 5 only if the worker
  // goes from one append to the next by itself. The deadline turns a stall into a failed check
  // instead of a hang.
  while (manager.TransactionCount() < 5 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(manager.TransactionCount(), 5);
  // The count rises once the entries are written, but the turn may still have to be given back, so
  // the queue is drained before the file is compared.
  waitForAppends();
  EXPECT_EQ(ReadBytes(logFile()), LogOfNotes(5));
}

// A failed append is not counted, keeps its turn so that nothing is appended after it out of
// order, and lands first, in order, once the disk takes writes again.
TEST_F(TransactionLog, FailedAppendHoldsTheLaterOnesBackUntilItsRetryLands) {
  initialize();
  std::filesystem::create_directory(logFile());  // a log that cannot be opened for writing
  NoteTransaction first = Note("n0", 0);
  manager.WriteTransaction(first);
  main.RunUntil([&] { return manager.HasFailedAppend(); });
  for (int i = 1; i < 3; ++i) {
    NoteTransaction note = Note("n" + std::to_string(i), static_cast<uint64_t>(i));
    manager.WriteTransaction(note);
  }
  // The failed entry is not in the count, although it still counts as queued. The queue counter
  // leaves out the turn being held: it is 1 for n1 and n2 together, which share a group.
  EXPECT_EQ(manager.TransactionCount(), 0);
  EXPECT_TRUE(manager.HasQueuedWriteTransactions());
  EXPECT_EQ(manager.WriteTransactionQueueCounter(), 1) << "the later appends wait, as one group";
  EXPECT_THAT(lines.StartingWith("[Error] Couldn't append the transaction to the log: Cannot "
                                 "append to \""),
              ::testing::Optional(::testing::HasSubstr("transaction_v6.dat")));

  // Still failing: tried again, still holding the others back.
  ASSERT_TRUE(manager.RetryFailedAppend());
  const auto failures = [&] {
    int count = 0;
    for (const auto& line : lines.Lines()) count += line.starts_with("[Error] Couldn't append");
    return count;
  };
  // HasFailedAppend was already true before the retry and cannot tell the second failure from the
  // first. A second error line can.
  main.RunUntil([&] { return failures() == 2; });
  EXPECT_EQ(manager.WriteTransactionQueueCounter(), 1);

  // Removes the empty directory that stood in the log's place, so the next retry can create the
  // file. The retry must be asked for; removing the obstacle alone starts nothing in this test.
  std::filesystem::remove(logFile());
  ASSERT_TRUE(manager.RetryFailedAppend());
  waitForAppends();
  EXPECT_FALSE(manager.HasFailedAppend());
  EXPECT_THAT(notesInLog(), ElementsAre("n0", "n1", "n2"));
  EXPECT_EQ(manager.TransactionCount(), 3);
  EXPECT_TRUE(lines.Contains("[Info] The transaction log is written again."));
}

// Entries queued while an earlier turn runs form one group: one turn, one write for all of them,
// none counted until it is written. A failed write holds the whole group back and counts none;
// the retry writes every entry once.
TEST_F(TransactionLog, AppendsQueuedTogetherAreWrittenAsOneGroupAndCountedOnlyOnceWritten) {
  WriteBytes(logFile(), LogOfNotes(1));
  initialize();
  // The reader holds the turn, so the three appends below have to wait and collect in one group.
  TransactionReader reader = main.Run(manager.GetReader());
  for (int i = 1; i <= 3; ++i) {
    NoteTransaction note = Note("n" + std::to_string(i), static_cast<uint64_t>(i));
    manager.WriteTransaction(note);
  }
  EXPECT_EQ(manager.WriteTransactionQueueCounter(), 1) << "the burst asks for one turn";
  // Close ends the reading but does not give up the turn; ReleaseReader does that. The log must be
  // replaced by a directory between the two, because the waiting group may be written as soon as
  // the turn is free.
  reader.Close();
  std::filesystem::remove(logFile());
  std::filesystem::create_directory(logFile());
  manager.ReleaseReader(reader);
  main.RunUntil([&] { return manager.HasFailedAppend(); });
  EXPECT_EQ(manager.TransactionCount(), 1) << "no entry of the failed group counts";
  int failures = 0;
  for (const auto& line : lines.Lines()) failures += line.starts_with("[Error] Couldn't append");
  // Three separate writes would have left up to three error lines.
  EXPECT_EQ(failures, 1) << "one write for the whole group";
  EXPECT_TRUE(manager.HasQueuedWriteTransactions());

  std::filesystem::remove(logFile());
  // Removing the log above also took n0, so it is put back first. The retry then adds n1 to n3
  // behind it, giving the bytes of LogOfNotes(4); an entry written twice or left out would show in
  // the comparison.
  WriteBytes(logFile(), LogOfNotes(1));
  ASSERT_TRUE(manager.RetryFailedAppend());
  waitForAppends();
  EXPECT_EQ(ReadBytes(logFile()), LogOfNotes(4));
  EXPECT_EQ(manager.TransactionCount(), 4);
}

// A group still taking entries when a reader asks for its turn is closed: later entries queue
// behind the reader, so every turn runs in the order it was asked for.
TEST_F(TransactionLog, AReaderClosesTheOpenGroupSoLaterAppendsWaitBehindIt) {
  WriteBytes(logFile(), LogOfNotes(1));
  initialize();
  TransactionReader first = main.Run(manager.GetReader());
  NoteTransaction n1 = Note("n1", 1);
  manager.WriteTransaction(n1);
  std::vector<std::string> seen;
  // The coroutine uses the captures through the lambda object, so `readBetween` has to stay alive
  // until the task is done. Calling a temporary lambda here would leave it with dangling
  // references.
  auto readBetween = [&]() -> engine::Task<> {
    TransactionReader between = co_await manager.GetReader();
    while (between.Next()) {
      seen.push_back(dynamic_cast<const NoteTransaction&>(*between.Current()).text);
    }
    manager.ReleaseReader(between);
  };
  // Start runs the coroutine up to its first wait, so the request for a turn is in the queue
  // before n2 is written. The order of these statements is the order under test.
  auto read = engine::Start(readBetween());
  NoteTransaction n2 = Note("n2", 2);
  manager.WriteTransaction(n2);
  // Three turns wait behind `first`: the group with n1, the reader, and a new group with n2. Had
  // n2 joined the open group, the count would be 2 and the reader would see n2 as well.
  EXPECT_EQ(manager.WriteTransactionQueueCounter(), 3);
  manager.ReleaseReader(first);
  main.RunUntil([&] { return read.IsDone(); });
  EXPECT_THAT(seen, ElementsAre("n0", "n1"));
  waitForAppends();
  EXPECT_THAT(notesInLog(), ElementsAre("n0", "n1", "n2"));
}

TEST_F(TransactionLog, APurgeDropsAFailedAppendAndFreesItsTurn) {
  initialize();
  std::filesystem::create_directory(logFile());
  NoteTransaction stale = Note("stale", 0);
  manager.WriteTransaction(stale);
  main.RunUntil([&] { return manager.HasFailedAppend(); });
  // The directory has to go before the purge, which writes an empty log in its place.
  std::filesystem::remove(logFile());

  manager.PurgeTransactions();
  EXPECT_FALSE(manager.HasFailedAppend());
  // False means there was nothing to retry. The purge discarded the entry along with its failure,
  // so "stale" cannot reach the new log.
  EXPECT_FALSE(manager.RetryFailedAppend());
  NoteTransaction fresh = Note("fresh", 0);
  manager.WriteTransaction(fresh);
  // This would time out if the dropped append still held its turn.
  waitForAppends();
  EXPECT_THAT(notesInLog(), ElementsAre("fresh"));
}

TEST_F(TransactionLog, AppendsQueuedByADroppedManagerStillLand) {
  // A second manager on the fixture's directory; the fixture's own one is never initialized here
  // and does not touch the file.
  auto dropped = std::make_unique<TransactionManager>(Disk(), dir.Path(), "transaction_v6", NoteRegistry());
  main.Run(dropped->Initialize());
  for (int i = 0; i < 3; ++i) {
    NoteTransaction note = Note("n" + std::to_string(i), static_cast<uint64_t>(i));
    dropped->WriteTransaction(note);
  }
  dropped.reset();
  // With the manager gone nobody can be asked about the queue, so the size of the file tells when
  // the appends are done. A file that does not exist yet reads as zero bytes.
  main.RunUntil([&] { return ReadBytes(logFile()).size() == LogOfNotes(3).size(); });
  EXPECT_THAT(notesInLog(), ElementsAre("n0", "n1", "n2"));
}

TEST_F(TransactionLog, AppendsWaitWhileAReaderHoldsItsTurn) {
  WriteBytes(logFile(), LogOfNotes(2));
  initialize();
  TransactionReader reader = main.Run(manager.GetReader());
  NoteTransaction note = Note("n2", 2);
  manager.WriteTransaction(note);
  EXPECT_EQ(manager.WriteTransactionQueueCounter(), 1);
  ASSERT_TRUE(reader.Next());
  ASSERT_TRUE(reader.Next());
  // The reader finds the end after two entries, although a third was handed over before it began
  // to read: n2 is not written until the turn is released.
  EXPECT_FALSE(reader.Next());
  manager.ReleaseReader(reader);
  waitForAppends();
  EXPECT_THAT(notesInLog(), ElementsAre("n0", "n1", "n2"));
  EXPECT_EQ(manager.TransactionCount(), 3);
}

TEST_F(TransactionLog, OversizedTransactionIsRefusedBeforeAnythingIsQueued) {
  WriteBytes(logFile(), LogOfNotes(1));
  initialize();
  NoteTransaction huge = Note(std::string(MaxLogPayloadLength, 'x'), 1);
  // The size is checked while encoding, on the caller's thread, so the exception reaches the
  // caller and no turn has been asked for that would have to be given back.
  EXPECT_THROW(manager.WriteTransaction(huge), GameDBException);
  EXPECT_FALSE(manager.HasQueuedWriteTransactions());
  EXPECT_EQ(manager.TransactionCount(), 1);
  EXPECT_EQ(ReadBytes(logFile()), LogOfNotes(1));
}

// DeleteTransactionsTill on the log n0..n4.
struct TillCase {
  const char* what;
  int hashOf;  // the note whose hash is given; -1 for a hash no entry has
  std::vector<std::string> kept;
};

// Entries up to and including the given one are dropped: index 2 removes n0 to n2 and keeps n3 and
// n4. A hash that is not in the log removes nothing, since it cannot say how far the entries are
// confirmed.
const TillCase tillCases[] = {
    {"last entry", 4, {}},
    {"first entry", 0, {"n1", "n2", "n3", "n4"}},
    {"middle entry", 2, {"n3", "n4"}},
    {"unknown hash", -1, {"n0", "n1", "n2", "n3", "n4"}},
};

class DeleteTill : public TransactionLog, public ::testing::WithParamInterface<TillCase> {};

TEST_P(DeleteTill, RemovesUpToAndIncludingTheConfirmedEntry) {
  const TillCase& c = GetParam();
  const Bytes before = LogOfNotes(5);
  WriteBytes(logFile(), before);
  initialize();
  // "unknown" cannot match, because it is no hash of a note in this log.
  main.Run(manager.DeleteTransactionsTill(c.hashOf < 0 ? "unknown" : hashOfNote(c.hashOf)));

  EXPECT_EQ(notesInLog(), c.kept);
  EXPECT_EQ(manager.TransactionCount(), static_cast<int32_t>(c.kept.size()));
  // The log file stays even if no entry is left, as in the "last entry" case;
  // DeleteTransactionsAfter without a hash removes it instead.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"transaction_v6.dat"})
      << "no working copy or marker behind";
  EXPECT_FALSE(manager.HasQueuedWriteTransactions());
  if (c.hashOf < 0) {
    EXPECT_EQ(ReadBytes(logFile()), before) << "unchanged byte for byte";
    EXPECT_TRUE(lines.Contains(
        "[Warning] Couldn't delete synced transactions: Didn't find the hash in current "
        "transactions. Aborting."));
  } else {
    // The duration differs from run to run, so only its form is checked, while the number of
    // deleted entries must be exact: with two kept it is 5 - 2 = 3.
    EXPECT_THAT(lines.StartingWith("[Info] Deleted "),
                ::testing::Optional(::testing::MatchesRegex("\\[Info\\] Deleted " +
                                                            std::to_string(5 - c.kept.size()) +
                                                            " transactions in [0-9]+ms")));
  }
}

INSTANTIATE_TEST_SUITE_P(Log, DeleteTill, ::testing::ValuesIn(tillCases),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST_F(TransactionLog, DeleteTillWorksThroughLongLogsInGroups) {
  WriteBytes(logFile(), LogOfNotes(300));
  initialize();
  // Index 199 is the 200th entry, so 200 are removed and n200 to n299 remain. The checks on the
  // first and last text would reveal an entry lost or repeated where one group meets the next.
  main.Run(manager.DeleteTransactionsTill(hashOfNote(199)));
  const auto kept = notesInLog();
  ASSERT_EQ(kept.size(), 100u);
  EXPECT_EQ(kept.front(), "n200");
  EXPECT_EQ(kept.back(), "n299");
  EXPECT_EQ(manager.TransactionCount(), 100);
}

TEST_F(TransactionLog, DeleteTillThatMeetsDamageRollsBackAndPassesTheError) {
  initialize();
  Bytes damaged = LogOfNotes(4);
  damaged[damaged.size() - 1] ^= 0x01;
  // The damage is written after Initialize, which would otherwise have repaired the log itself.
  // The wanted hash is in the first entry and the damage in the fourth, so the error comes up
  // while the remaining entries are copied.
  WriteBytes(logFile(), damaged);
  EXPECT_THROW(main.Run(manager.DeleteTransactionsTill(hashOfNote(0))), GameDBException);
  // The error leaves the old log in place byte for byte, and the marker and working copy are
  // cleaned up before it reaches the caller.
  EXPECT_EQ(ReadBytes(logFile()), damaged);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"transaction_v6.dat"});
  EXPECT_FALSE(manager.HasQueuedWriteTransactions()) << "the turn is released";
}

// DeleteTransactionsAfter on the log n0..n4.
struct AfterCase {
  const char* what;
  std::optional<int> hashOf;  // -1 for a hash no entry has
  std::vector<std::string> kept;
  int setAsideFrom;  // the first entry moved to the side file; 5 for none
};

// Here the given entry is the last one to keep: index 2 keeps n0 to n2 and sets aside from entry 3
// on. An unknown hash changes nothing, whereas no hash at all means that no entry is good, and the
// whole log is set aside.
const AfterCase afterCases[] = {
    {"first entry", 0, {"n0"}, 1},
    {"middle entry", 2, {"n0", "n1", "n2"}, 3},
    {"unknown hash", -1, {"n0", "n1", "n2", "n3", "n4"}, 5},
    {"no hash", std::nullopt, {}, 0},
};

class DeleteAfter : public TransactionLog, public ::testing::WithParamInterface<AfterCase> {};

TEST_P(DeleteAfter, KeepsEntriesUpToAndIncludingTheLastGoodOne) {
  const AfterCase& c = GetParam();
  const Bytes original = LogOfNotes(5);
  WriteBytes(logFile(), original);
  initialize();
  std::optional<std::string> hash;
  // Without a hash the optional stays empty, which is a different request from a hash that is not
  // found.
  if (c.hashOf) hash = *c.hashOf < 0 ? "unknown" : hashOfNote(*c.hashOf);
  main.Run(manager.DeleteTransactionsAfter(hash));

  EXPECT_EQ(notesInLog(), c.kept);
  EXPECT_EQ(manager.TransactionCount(), static_cast<int32_t>(c.kept.size()));
  EXPECT_TRUE(lines.Contains("[Warning] Deletion of unapplied Transactions Requested."));
  if (!c.hashOf) {
    EXPECT_TRUE(lines.Contains("[Warning] Deleting complete transaction file due to request."));
  }
  // What the log no longer holds is kept beside it, byte for byte.
  const size_t entrySize = original.size() / 5;
  // Cutting at multiples of `entrySize` needs entries of equal length, which holds for n0 to n4
  // because their names, versions and tokens have one digit each. With `setAsideFrom` 3 the last
  // two fifths of the log are expected in the side file; with 5 the range is empty.
  const Bytes dropped(original.begin() + static_cast<std::ptrdiff_t>(c.setAsideFrom * entrySize),
                      original.end());
  const std::filesystem::path side = dir / "transaction_v6_unapplied_1.dat";
  if (dropped.empty()) {
    EXPECT_FALSE(std::filesystem::exists(side));
  } else {
    EXPECT_EQ(ReadBytes(side), dropped);
    EXPECT_TRUE(lines.Contains("[Error] Kept " + std::to_string(5 - c.setAsideFrom) +
                               " transactions that could not be applied in "
                               "transaction_v6_unapplied_1.dat."));
  }
  std::vector<std::string> files;
  // The log file is expected only if something was kept. When everything is set aside it is gone,
  // not left empty.
  if (!c.kept.empty()) files.push_back("transaction_v6.dat");
  if (!dropped.empty()) files.push_back("transaction_v6_unapplied_1.dat");
  EXPECT_EQ(dir.Files(), files);
}

INSTANTIATE_TEST_SUITE_P(Log, DeleteAfter, ::testing::ValuesIn(afterCases),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST_F(TransactionLog, PurgeEmptiesTheLogAndDropsAppendsStillWaiting) {
  WriteBytes(logFile(), LogOfNotes(3));
  initialize();
  TransactionReader reader = main.Run(manager.GetReader());
  NoteTransaction stale = Note("stale", 9);
  manager.WriteTransaction(stale);

  // The purge does not wait for its turn: the log is empty at once, although the reader has not
  // been released.
  manager.PurgeTransactions();
  EXPECT_EQ(manager.TransactionCount(), 0);
  EXPECT_EQ(ReadBytes(logFile()), Bytes{});

  // Only now does the stale append get its turn. It finds that the log was purged after it was
  // queued and drops its entry, leaving the file empty.
  manager.ReleaseReader(reader);
  waitForAppends();
  EXPECT_EQ(ReadBytes(logFile()), Bytes{});
  // ReadBytes also gives no bytes for a missing file, so this check is what proves that the empty
  // log exists.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"transaction_v6.dat"});
  EXPECT_TRUE(lines.Contains(
      "[Warning] Dropped a transaction queued before the transaction log was purged."));

  NoteTransaction fresh = Note("fresh", 0);
  manager.WriteTransaction(fresh);
  // Appends handed over after the purge are written as usual; only those queued before it are
  // dropped.
  waitForAppends();
  EXPECT_THAT(notesInLog(), ElementsAre("fresh"));
}

TEST_F(TransactionLog, StartAfterAKilledRewriteWithTheMarkerKeepsTheUntouchedLog) {
  const Bytes untouched = LogOfNotes(4);
  WriteBytes(logFile(), untouched);
  Bytes partial = LogOfNotes(2);
  // Seven bytes are cut from the digest of the second entry, so the copy ends inside an entry as
  // it would if the process died while writing it.
  partial.erase(partial.end() - 7, partial.end());
  WriteBytes(workingFile(), partial);
  WriteBytes(markerFile(), {});

  initialize();
  // The marker says that the copy may be unfinished, so the log is kept and the copy thrown away.
  EXPECT_EQ(ReadBytes(logFile()), untouched);
  EXPECT_EQ(manager.TransactionCount(), 4);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"transaction_v6.dat"});
  EXPECT_TRUE(lines.Contains("[Warning] Recovered pending modifications."));
}

TEST_F(TransactionLog, StartAfterAKilledRewriteWithoutTheMarkerFinishesIt) {
  WriteBytes(logFile(), LogOfNotes(4));
  const Bytes rewritten = LogOfNotes(1);
  // No marker is written: it is deleted once the copy is complete, so only the move is left to do.
  // The copy reads through to its end, and the start therefore puts it in the log's place.
  WriteBytes(workingFile(), rewritten);

  initialize();
  EXPECT_EQ(ReadBytes(logFile()), rewritten);
  EXPECT_EQ(manager.TransactionCount(), 1);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"transaction_v6.dat"});
  EXPECT_TRUE(lines.Contains("[Warning] Recovered pending modifications."));
}

// A working copy without its marker that does not read through was damaged on the disk, not
// left by a finished rewrite: it must not take the log's place.
TEST_F(TransactionLog, AWorkingCopyWithoutTheMarkerThatDoesNotReadIsSetAsideAndTheLogKept) {
  const Bytes log = LogOfNotes(4);
  WriteBytes(logFile(), log);
  Bytes damaged = LogOfNotes(2);
  // Both entries are equally long, so the middle of the file is the first byte of the second
  // entry, the low byte of its length. The changed length can no longer fit the rest of the entry.
  damaged[damaged.size() / 2] ^= 0x5a;
  WriteBytes(workingFile(), damaged);

  initialize();
  EXPECT_EQ(ReadBytes(logFile()), log);
  EXPECT_EQ(manager.TransactionCount(), 4);
  // The copy is moved aside whole and not deleted, so its first entry, which is still good, can be
  // recovered by hand.
  EXPECT_EQ(ReadBytes(dir / "transaction_v6_mod_damaged_1.dat"), damaged);
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"transaction_v6.dat", "transaction_v6_mod_damaged_1.dat"}));
}

// An append cut short after `keep` bytes of the fourth entry.
struct TornCase {
  const char* what;
  int keep;  // negative: counted from the end of the entry
  const char* message;
};

// The negative values count off the tail: -20 removes the second length and the digest, -16 just
// the digest, and -1 leaves 15 of its 16 bytes. Keeping 12 leaves the length and 8 bytes of
// payload. Together they stop the reader in each part of an entry.
const TornCase tornCases[] = {
    {"one byte of the length", 1, "Transaction Read Error: first length token"},
    {"the length alone", 4, "Transaction Read Error: transaction data"},
    {"part of the payload", 12, "Transaction Read Error: transaction data"},
    {"the payload without the second length", -20, "Transaction Read Error: second length token"},
    {"all but the digest", -16, "Transaction Read Error: hash data"},
    {"all but the last byte", -1, "Transaction Read Error: hash data"},
};

class TornTail : public TransactionLog, public ::testing::WithParamInterface<TornCase> {};

TEST_P(TornTail, IsDroppedWithAWarningAndTheLogGoesOn) {
  const TornCase& c = GetParam();
  const Bytes intact = LogOfNotes(3);
  Bytes torn = EntryOf(Note("torn", 3));
  // One expression serves both signs: a positive `keep` is counted from the beginning, a negative
  // one back from the end.
  torn.erase(c.keep >= 0 ? torn.begin() + c.keep : torn.end() + c.keep, torn.end());
  Bytes log = intact;
  log.insert(log.end(), torn.begin(), torn.end());
  WriteBytes(logFile(), log);

  initialize();
  EXPECT_TRUE(manager.IsInitialized());
  EXPECT_EQ(manager.TransactionCount(), 3);
  EXPECT_EQ(ReadBytes(logFile()), intact);
  // A torn tail is cut off without a side file, because it was never a complete entry. Damage with
  // more entries behind it is set aside instead, as MidLogCorruption checks.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"transaction_v6.dat"});
  EXPECT_TRUE(lines.Contains("[Warning] Dropped an incomplete entry of " +
                             std::to_string(torn.size()) +
                             " bytes at the end of the transaction log after 3 complete "
                             "transactions: " +
                             c.message));
  EXPECT_TRUE(lines.Contains("[Info] Initialized with 3 transactions."));

  // The append must begin right behind the third entry. If the torn bytes were still there, the
  // reader would run them together with the new entry and fail.
  NoteTransaction next = Note("next", 3);
  manager.WriteTransaction(next);
  waitForAppends();
  EXPECT_THAT(notesInLog(), ElementsAre("n0", "n1", "n2", "next"));
}

INSTANTIATE_TEST_SUITE_P(Log, TornTail, ::testing::ValuesIn(tornCases),
                         [](const auto& info) { return CaseName(info.param.what); });

// Damage to the third of five complete entries.
struct CorruptionCase {
  const char* what;
  void (*damage)(Bytes& entry);
  const char* message;
};

// Counted from the end, 5 lies in the digest, 30 in the payload and 20 at the low byte of the
// second length. Setting byte 2 to 1 adds 65,536 to a short length, which stays under the limit
// but points past the end of this small log. FF FF FF 7F is 2,147,483,647, the largest positive
// length, so it is refused as too large and not as negative.
const CorruptionCase corruptionCases[] = {
    {"digest", [](Bytes& e) { e[e.size() - 5] ^= 0x40; }, "Transaction Read Error: hash mismatch"},
    {"payload byte", [](Bytes& e) { e[e.size() - 30] ^= 0x01; },
     "Transaction Read Error: hash mismatch"},
    {"second length", [](Bytes& e) { e[e.size() - 20] ^= 0x01; },
     "Transaction Read Error: length mismatch"},
    // Past the end of the file, as an append cut short would look, but entries follow.
    {"first length pointing past the end", [](Bytes& e) { e[2] = 0x01; },
     "Transaction Read Error: transaction data"},
    {"first length above the limit",
     [](Bytes& e) { e[0] = e[1] = e[2] = 0xFF, e[3] = 0x7F; },
     "Transaction Read Error: Unexpected large payload length"},
};

class MidLogCorruption : public TransactionLog,
                         public ::testing::WithParamInterface<CorruptionCase> {};

TEST_P(MidLogCorruption, KeepsTheEntriesBeforeItAndSetsTheRestAside) {
  const CorruptionCase& c = GetParam();
  const Bytes intact = LogOfNotes(2);
  Bytes rest = EntryOf(Note("n2", 2));
  c.damage(rest);
  // The entries n3 and n4 are intact but lie behind the damage. They are moved along with it,
  // since applying them without n2 would leave a gap in the order.
  for (int i = 3; i < 5; ++i) {
    const Bytes entry = EntryOf(Note("n" + std::to_string(i), static_cast<uint64_t>(i)));
    rest.insert(rest.end(), entry.begin(), entry.end());
  }
  Bytes log = intact;
  log.insert(log.end(), rest.begin(), rest.end());
  WriteBytes(logFile(), log);

  initialize();
  EXPECT_TRUE(manager.IsInitialized());
  EXPECT_EQ(manager.TransactionCount(), 2);
  // The log is cut exactly at the end of n1, so later appends continue from a good entry.
  EXPECT_EQ(ReadBytes(logFile()), intact);
  EXPECT_EQ(dir.Files(),
            (std::vector<std::string>{"transaction_v6.dat", "transaction_v6_damaged_1.dat"}));
  EXPECT_EQ(ReadBytes(dir / "transaction_v6_damaged_1.dat"), rest) << "nothing is lost";
  EXPECT_TRUE(
      lines.Contains("[Error] The transaction log is damaged after 2 complete "
                     "transactions: " +
                     std::string(c.message) + ". Moved the remaining " +
                     std::to_string(rest.size()) + " bytes to transaction_v6_damaged_1.dat."));
}

INSTANTIATE_TEST_SUITE_P(Log, MidLogCorruption, ::testing::ValuesIn(corruptionCases),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST_F(TransactionLog, DamageSetAsideBeforeIsNeverOverwritten) {
  WriteBytes(dir / "transaction_v6_damaged_1.dat", {1, 2, 3});
  Bytes log = LogOfNotes(1);
  // The tail is 41 bytes long. Its first four, FF EE EE EE, read as a negative length, so it is
  // refused as damage and not dropped as an incomplete entry.
  log.push_back(0xFF);
  log.insert(log.end(), 40, 0xEE);
  WriteBytes(logFile(), log);

  initialize();
  EXPECT_EQ(manager.TransactionCount(), 1);
  // The number in the name goes up until it is free: 1 is taken by the older file, so the new
  // damage goes to 2.
  EXPECT_EQ(ReadBytes(dir / "transaction_v6_damaged_1.dat"), (Bytes{1, 2, 3}));
  EXPECT_EQ(ReadBytes(dir / "transaction_v6_damaged_2.dat").size(), 41u);
}

TEST_F(TransactionLog, UnregisteredTransactionInTheLogIsSetAsideNotLost) {
  GameDBHelper unaware;
  // This manager works on the fixture's directory with a registry that does not know "Note".
  // `unaware` is declared first so that it outlives the manager.
  TransactionManager strict(Disk(), dir.Path(), "transaction_v6", unaware);
  const Bytes log = LogOfNotes(2);
  WriteBytes(logFile(), log);

  main.Run(strict.Initialize());
  // The first entry already fails, so nothing precedes it and the whole log moves to the side
  // file, where a game that knows the name can still read it.
  EXPECT_EQ(strict.TransactionCount(), 0);
  EXPECT_EQ(ReadBytes(dir / "transaction_v6_damaged_1.dat"), log);
  EXPECT_THAT(lines.StartingWith("[Error] The transaction log is damaged"),
              ::testing::Optional(::testing::HasSubstr("Unknown Transaction")));
}

// A long removal pauses to let the game run; a purge in that pause replaces the log, and the
// removal must then leave the new log alone instead of writing its copy over it.
TEST(TransactionLogFiles, APurgeDuringAPausedRemovalWins) {
  RecordingFileSystem files;
  files.inner.WriteAll("/data/transaction_v6.dat", LogOfNotes(120));
  MainThread main;
  TransactionManager manager(files, "/data", "transaction_v6", NoteRegistry());
  main.Run(manager.Initialize());
  GameDBLogLines lines;
  // Opening the log takes longer than the removal's work budget, so it pauses after its first
  // group of entries.
  files.openForReadingDelay = std::chrono::milliseconds(80);
  // Draining with a time that stands still runs what is due now but never reaches the end of a
  // delay. The loop therefore stops with the removal in its pause, however long the test itself
  // takes.
  const double frozen = main.Now();
  engine::Future<> removal =
      engine::Start(manager.DeleteTransactionsTill(Note("", 100).condition.Hash()));
  while (!main.executor.IsIdle()) main.executor.DrainDue(frozen);
  ASSERT_FALSE(removal.IsDone()) << "the removal pauses on the engine clock";

  // The purge comes while the removal holds its turn and has a marker and a partial working copy
  // open.
  manager.PurgeTransactions();
  main.RunUntil([&] { return removal.IsDone(); });
  // Get would rethrow a failure, so the removal has to end normally: being overtaken by a purge is
  // not an error.
  removal.Get();
  EXPECT_EQ(files.Content("/data/transaction_v6.dat"), Bytes{});
  // The removal clears its own leftovers. A working copy left without a marker would be taken for
  // a finished rewrite at the next start and bring purged entries back.
  EXPECT_FALSE(files.Exists("/data/transaction_v6_mod.dat"));
  EXPECT_FALSE(files.Exists("/data/transaction_v6_mod_marker.dat"));
  EXPECT_EQ(manager.TransactionCount(), 0);
  EXPECT_FALSE(manager.HasQueuedWriteTransactions()) << "the turn is released";
  EXPECT_TRUE(lines.Contains(
      "[Warning] Stopped deleting synced transactions: the transaction log was purged meanwhile."));
}

// The log needs nothing of the disk beyond the platform's file system: on one kept in memory it
// appends from the worker and rewrites in the order that keeps a power loss harmless.
TEST(TransactionLogFiles, RewriteSyncsTheMarkerFirstAndMovesTheCopyLast) {
  RecordingFileSystem files;
  MainThread main;
  TransactionManager manager(files, "/data", "transaction_v6", NoteRegistry());
  main.Run(manager.Initialize());
  for (int i = 0; i < 3; ++i) {
    NoteTransaction note = Note("n" + std::to_string(i), static_cast<uint64_t>(i));
    manager.WriteTransaction(note);
  }
  main.RunUntil([&] { return !manager.HasQueuedWriteTransactions(); });
  EXPECT_EQ(files.Content("/data/transaction_v6.dat"), LogOfNotes(3));

  // Forgets the writes of the appends above, so that the list holds those of the removal alone.
  files.writes.clear();
  main.Run(manager.DeleteTransactionsTill(Note("", 0).condition.Hash()));
  // The order fits what recovery assumes. Until the marker is deleted, an interruption leaves the
  // old log valid; after that the copy is complete, and recovery can repeat the move. Deleting the
  // marker before the last append would let a partial copy replace the log.
  EXPECT_EQ(files.writes, (std::vector<std::string>{
                              "WriteAtomic /data/transaction_v6_mod_marker.dat",
                              "WriteAll /data/transaction_v6_mod.dat",
                              "Append /data/transaction_v6_mod.dat",
                              "Delete /data/transaction_v6_mod_marker.dat",
                              "Move /data/transaction_v6.dat",
                          }));
  const Bytes all = LogOfNotes(3);
  const Bytes first = EntryOf(Note("n0", 0));
  // Dropping n0 must leave the other entries byte for byte as they were, so the expected log is
  // the old one without the bytes of its first entry.
  EXPECT_EQ(files.Content("/data/transaction_v6.dat"), Bytes(all.begin() + first.size(), all.end()));
  EXPECT_FALSE(files.Exists("/data/transaction_v6_mod.dat"));
  EXPECT_EQ(manager.TransactionCount(), 2);
}

}  // namespace
}  // namespace varnok::gamedb::testing
