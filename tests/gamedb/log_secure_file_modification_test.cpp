// The rewrite protocol: what recovery makes of every state an interruption can leave behind.
#include <gtest/gtest.h>

#include "gamedb/secure_file_modification.h"
#include "log_test_support.h"

namespace varnok::gamedb::testing {
namespace {

const Bytes oldLog{1, 2, 3};
const Bytes newLog{9, 8};

// `dir` must stay declared before `modification`, whose paths are built from it; members are
// initialized in the order of declaration.
struct Files {
  ScratchDirectory dir;
  SecureFileModification modification{Disk(), dir / "log.dat", dir / "log_mod.dat",
                                      dir / "log_mod_marker.dat"};
};

// The files that an interruption at some point of a rewrite leaves, and what recovery gives.
struct InterruptionCase {
  const char* when;
  bool original;
  bool working;
  bool marker;
  bool recovers;
  std::optional<Bytes> logAfter;  // none: no log file
};

// The marker decides between the two logs. While it exists the working copy may be unfinished and
// is discarded; once it is gone the copy counts as complete and replaces the log, even if no log
// was there. With neither marker nor copy there is nothing to recover.
const InterruptionCase interruptionCases[] = {
    {"nothing pending", true, false, false, false, oldLog},
    {"marker created, working copy not yet", true, false, true, true, oldLog},
    {"working copy half written", true, true, true, true, oldLog},
    {"marker deleted, copy not yet moved", true, true, false, true, newLog},
    {"rewrite of a log that did not exist yet", false, true, false, true, newLog},
    {"marker only, no log", false, false, true, true, std::nullopt},
};

class Interruption : public ::testing::TestWithParam<InterruptionCase> {};

TEST_P(Interruption, RecoveryLeavesTheOldLogOrTheNewOne) {
  const InterruptionCase& c = GetParam();
  Files files;
  if (c.original) WriteBytes(files.modification.OriginalFile(), oldLog);
  // The same bytes are written even for the half-written case, because recovery here goes by which
  // files exist and not by what they contain.
  if (c.working) WriteBytes(files.modification.WorkingFile(), newLog);
  if (c.marker) WriteBytes(files.modification.MarkerFile(), {});

  EXPECT_EQ(files.modification.RecoverPendingModification(), c.recovers);

  if (c.logAfter) {
    EXPECT_EQ(files.dir.Files(), std::vector<std::string>{"log.dat"});
    EXPECT_EQ(ReadBytes(files.modification.OriginalFile()), *c.logAfter);
  } else {
    EXPECT_TRUE(files.dir.Files().empty());
  }
  // Recovery has to finish in one pass; a second call finds neither marker nor working copy and
  // reports false.
  EXPECT_FALSE(files.modification.RecoverPendingModification()) << "nothing left to do";
}

INSTANTIATE_TEST_SUITE_P(Log, Interruption, ::testing::ValuesIn(interruptionCases),
                         [](const auto& info) { return CaseName(info.param.when); });

TEST(SecureFileModification, RewriteReplacesTheLogAndLeavesNothingBehind) {
  Files files;
  WriteBytes(files.modification.OriginalFile(), oldLog);
  files.modification.BeginModification();
  // The marker has to be there before the first byte of the working copy, or an interrupted copy
  // would be taken for a finished one. Its presence is the whole message, so it is empty.
  EXPECT_TRUE(std::filesystem::exists(files.modification.MarkerFile()));
  EXPECT_EQ(std::filesystem::file_size(files.modification.MarkerFile()), 0u);
  WriteBytes(files.modification.WorkingFile(), newLog);
  files.modification.EndModification();
  EXPECT_EQ(files.dir.Files(), std::vector<std::string>{"log.dat"});
  EXPECT_EQ(ReadBytes(files.modification.OriginalFile()), newLog);
}

TEST(SecureFileModification, BeginKeepsAnExistingMarker) {
  Files files;
  // The odd byte shows whether the marker was rewritten: a fresh one would be empty.
  WriteBytes(files.modification.MarkerFile(), {7});
  files.modification.BeginModification();
  EXPECT_EQ(ReadBytes(files.modification.MarkerFile()), Bytes{7});
}

}  // namespace
}  // namespace varnok::gamedb::testing
