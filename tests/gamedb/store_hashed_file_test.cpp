// Checked files: the byte layout, what makes a copy invalid, the fallback from copy A to copy B,
// and the order and kind of writes that keep one copy complete whatever interrupts a save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/linux/linux_file_system.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/hashed_file_util.h"
#include "store_test_support.h"
#include "support/scratch_directory.h"

namespace varnok::gamedb {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::RecordingFileSystem;

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// For "abc" the copy has 4 + 3 + 16 = 23 bytes. The digest covers the payload alone, not the
// length, which is why it equals the `md5sum` of the bare text.
TEST(HashedFile, CopyIsLengthPayloadAndMd5) {
  // printf abc | md5sum: 900150983cd24fb0d6963f7d28e17f72
  const Bytes expected{0x03, 0x00, 0x00, 0x00, 'a',  'b',  'c',  0x90, 0x01, 0x50, 0x98,
                       0x3c, 0xd2, 0x4f, 0xb0, 0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  EXPECT_EQ(HashedFileUtil::Encode(bytes("abc")), expected);
  // printf '' | md5sum: d41d8cd98f00b204e9800998ecf8427e
  const Bytes empty{0x00, 0x00, 0x00, 0x00, 0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00,
                    0xb2, 0x04, 0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};
  // An empty payload still makes a full copy of 20 bytes, so it can be told apart from an empty
  // file.
  EXPECT_EQ(HashedFileUtil::Encode({}), empty);

  // A length of 256 + 1 shows the byte order of the prefix.
  const Bytes long_(257, 'x');
  // 257 is 0x0101: the low byte first gives 01 01 00 00, where the high byte first would give 00
  // 00 01 01.
  const Bytes copy = HashedFileUtil::Encode(long_);
  ASSERT_EQ(copy.size(), 4u + 257u + 16u);
  EXPECT_EQ(Bytes(copy.begin(), copy.begin() + 4), (Bytes{0x01, 0x01, 0x00, 0x00}));
}

// For every state but Valid the expected payload is empty: a failed check must not hand out the
// bytes it rejected.
struct DecodeCase {
  std::string name;
  Bytes file;
  CopyState state;
  Bytes payload;
};

TEST(HashedFile, DecodeAcceptsOnlyAWholeCopyWithItsDigest) {
  // This copy has 27 bytes: the length in 0 to 3, the payload in 4 to 10 and the digest in 11 to
  // 26. The indexes used in the cases refer to this layout.
  const Bytes good = HashedFileUtil::Encode(bytes("payload"));
  // Flips the lowest bit of one byte. At index 0 the length 7 becomes 6, so the digest is looked
  // for one byte early and does not match, although the file is long enough.
  auto changed = [&](size_t index) {
    Bytes out = good;
    out[index] ^= 0x01;
    return out;
  };
  // The length is a signed 32-bit number: ff ff ff ff is -1, e8 03 00 00 is 1000 with only 40
  // bytes behind it, and ff ff ff 7f is the largest value, for which a bounds check that adds to
  // the length in 32 bits would overflow.
  const std::vector<DecodeCase> cases{
      {"valid", good, CopyState::Valid, bytes("payload")},
      {"empty payload", HashedFileUtil::Encode({}), CopyState::Valid, {}},
      {"tail after the digest is ignored", concat(good, bytes("old longer content")),
       CopyState::Valid, bytes("payload")},
      {"empty file", {}, CopyState::NoLength, {}},
      {"three bytes", {0x07, 0x00, 0x00}, CopyState::NoLength, {}},
      {"negative length", concat({0xff, 0xff, 0xff, 0xff}, Bytes(32, 0)),
       CopyState::NegativeLength, {}},
      {"length beyond the file", concat({0xe8, 0x03, 0x00, 0x00}, Bytes(40, 0)),
       CopyState::PayloadTruncated, {}},
      {"largest length, tiny file", concat({0xff, 0xff, 0xff, 0x7f}, Bytes(40, 0)),
       CopyState::PayloadTruncated, {}},
      {"digest cut by one byte", Bytes(good.begin(), good.end() - 1), CopyState::DigestTruncated,
       {}},
      {"digest missing", Bytes(good.begin(), good.begin() + 4 + 7), CopyState::DigestTruncated,
       {}},
      {"payload byte flipped", changed(5), CopyState::DigestMismatch, {}},
      {"digest byte flipped", changed(good.size() - 1), CopyState::DigestMismatch, {}},
      {"length one short", changed(0), CopyState::DigestMismatch, {}},
  };
  for (const DecodeCase& c : cases) {
    const CopyCheck check = HashedFileUtil::Decode(c.file);
    EXPECT_EQ(check.state, c.state) << c.name << ": " << CopyStateText(check.state);
    EXPECT_EQ(check.payload, c.payload) << c.name;
  }
}

// Copies as they may lie on the disk after crashes, damage or an older version.
enum class Copy { Missing, Old, New, NewWithTail, WrongDigest, Short, LengthTooLarge };

// Missing gives no bytes, but callers must leave the file out in that case rather than write an
// empty one, since an empty file is a damaged copy and not an absent one.
Bytes copyBytes(Copy copy) {
  const Bytes newCopy = HashedFileUtil::Encode(bytes("new"));
  switch (copy) {
    case Copy::Missing:
      return {};
    case Copy::Old:
      return HashedFileUtil::Encode(bytes("old"));
    case Copy::New:
      return newCopy;
    case Copy::NewWithTail:
      return concat(newCopy, bytes("tail of an older, longer copy"));
    case Copy::WrongDigest: {
      Bytes out = newCopy;
      // Index 4 is the first payload byte: "new" becomes "New" under the digest of "new".
      out[4] = 'N';
      return out;
    }
    case Copy::Short:
      // Two bytes, fewer than the four of the length.
      return {0x03, 0x00};
    case Copy::LengthTooLarge: {
      Bytes out = newCopy;
      // The length becomes 64, while only 3 + 16 = 19 bytes follow it.
      out[0] = 0x40;
      return out;
    }
  }
  // Reached only by a value outside the enumerators; every named case returns above.
  return {};
}

struct FallbackCase {
  std::string name;
  Copy a;
  Copy b;
  std::optional<std::string> loaded;
};

// Wherever both copies are valid, A holds "new" and B "old", so the loaded text tells which one
// was read. When both are damaged or missing the answer is no value, not an exception, because
// each copy could be examined.
TEST(HashedFile, LoadSecurePrefersAValidCopyAAndFallsBackToB) {
  const std::vector<FallbackCase> cases{
      {"both valid: A wins", Copy::New, Copy::Old, "new"},
      {"A damaged: B", Copy::WrongDigest, Copy::Old, "old"},
      {"A missing: B", Copy::Missing, Copy::Old, "old"},
      {"A short: B", Copy::Short, Copy::Old, "old"},
      {"A length too large: B", Copy::LengthTooLarge, Copy::Old, "old"},
      {"A with a tail, B missing: A", Copy::NewWithTail, Copy::Missing, "new"},
      {"A missing, B damaged", Copy::Missing, Copy::WrongDigest, std::nullopt},
      {"both damaged", Copy::WrongDigest, Copy::LengthTooLarge, std::nullopt},
      {"both missing", Copy::Missing, Copy::Missing, std::nullopt},
  };
  for (const FallbackCase& c : cases) {
    RecordingFileSystem files;
    const HashedFileUtil util(files, "/data");
    if (c.a != Copy::Missing) files.inner.WriteAll("/data/Item_A.dat", copyBytes(c.a));
    if (c.b != Copy::Missing) files.inner.WriteAll("/data/Item_B.dat", copyBytes(c.b));
    // Compared again after the load, so that any repair, move or deletion would show.
    const auto before = files.inner.Files();

    const auto loaded = util.LoadSecure("Item");
    if (c.loaded) {
      ASSERT_TRUE(loaded.has_value()) << c.name;
      EXPECT_EQ(*loaded, bytes(*c.loaded)) << c.name;
    } else {
      EXPECT_FALSE(loaded.has_value()) << c.name;
    }
    EXPECT_EQ(files.inner.Files(), before) << c.name << ": reading never repairs or deletes";
  }
}

TEST(HashedFile, UnreadableCopyFallsBackButIsNeverTakenForAbsent) {
  RecordingFileSystem files;
  const HashedFileUtil util(files, "/data");
  // A directory where copy A should be: it exists, yet reading it fails.
  files.inner.WriteAll("/data/Item_A.dat/inside", bytes("x"));
  EXPECT_EQ(util.Check("/data/Item_A.dat").state, CopyState::Unreadable);
  EXPECT_FALSE(util.Check("/data/Item_A.dat").error.empty());

  files.inner.WriteAll("/data/Item_B.dat", HashedFileUtil::Encode(bytes("old")));
  // An unreadable A alone is no error as long as B is valid.
  EXPECT_EQ(util.LoadSecure("Item"), bytes("old"));

  // Without a valid copy, answering "absent" would let the caller start afresh and overwrite
  // whatever the unreadable copy holds.
  files.inner.Delete("/data/Item_B.dat");
  // Caught by hand rather than with EXPECT_THROW, because the message must name the item.
  try {
    util.LoadSecure("Item");
    FAIL() << "an unreadable copy without a valid one must be an error";
  } catch (const GameDBException& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("Cannot read the checked file Item: "));
  }
}

TEST(HashedFile, ACopyThatCannotBeLookedAtIsUnreadableNotAnEscapingError) {
  varnok::testing::ScratchDirectory dir;
  engine::LinuxFileSystem files;
  const HashedFileUtil util(files, dir.Path());
  // A link to itself cannot be resolved, so even asking whether the file exists fails. The check
  // must turn that failure into a state; as there is no copy B, loading then has to throw.
  std::filesystem::create_symlink(util.PathOfCopyA("Item"), util.PathOfCopyA("Item"));
  EXPECT_EQ(util.Check(util.PathOfCopyA("Item")).state, CopyState::Unreadable);
  EXPECT_THROW(util.LoadSecure("Item"), GameDBException);
}

TEST(HashedFile, SaveSecureReplacesADurablyThenB) {
  RecordingFileSystem files;
  const HashedFileUtil util(files, "/data");
  // An older, longer save with a stale tail beyond its digest.
  const Bytes longer = concat(HashedFileUtil::Encode(Bytes(300, 'o')), bytes("stale tail"));
  files.inner.WriteAll("/data/Item_A.dat", longer);
  files.inner.WriteAll("/data/Item_B.dat", longer);

  util.SaveSecure("Item", bytes("short"));

  // Each copy goes through the file system's durable replace (synced before it returns, never
  // half old and half new), A strictly before B.
  EXPECT_EQ(files.writes, (std::vector<std::string>{"WriteAtomic /data/Item_A.dat",
                                                    "WriteAtomic /data/Item_B.dat"}));
  // The shrunk file holds exactly the new copy: nothing of the old content remains after it.
  EXPECT_EQ(files.Content("/data/Item_A.dat"), HashedFileUtil::Encode(bytes("short")));
  EXPECT_EQ(files.Content("/data/Item_B.dat"), HashedFileUtil::Encode(bytes("short")));
  EXPECT_EQ(util.LoadSecure("Item"), bytes("short"));
}

TEST(HashedFile, OnTheDiskAShrinkingSaveLeavesExactlyTheNewCopies) {
  const varnok::testing::ScratchDirectory temp;
  const std::filesystem::path& dir = temp.Path();
  engine::LinuxFileSystem files;
  const HashedFileUtil util(files, dir);

  // The first save makes files of 5020 bytes, the second must shrink them to 25. This runs on the
  // real file system, where leftovers of an earlier or temporary file would be visible.
  util.SaveSecure("Item", Bytes(5000, 'o'));
  util.SaveSecure("Item", bytes("short"));

  for (const char* name : {"Item_A.dat", "Item_B.dat"}) {
    EXPECT_EQ(std::filesystem::file_size(dir / name), 4u + 5u + 16u) << name;
    EXPECT_EQ(files.ReadAll(dir / name), HashedFileUtil::Encode(bytes("short"))) << name;
  }
  EXPECT_EQ(files.ListDirectory(dir), (std::vector<std::string>{"Item_A.dat", "Item_B.dat"}))
      << "no temporary file is left behind";
  EXPECT_EQ(util.LoadSecure("Item"), bytes("short"));

  // A directory that is gone: the error reaches the caller and no copy appears.
  const HashedFileUtil nowhere(files, dir / "missing");
  EXPECT_THROW(nowhere.SaveSecure("Item", bytes("x")), engine::FileSystemError);
  // For reading, a missing folder means that both copies are missing, which is a normal answer;
  // only saving into it is an error.
  EXPECT_EQ(nowhere.LoadSecure("Item"), std::nullopt);
}

// A is written before B and a failure ends the save, so at most one copy is being replaced at a
// time. The fault is injected by file name, once for each copy.
TEST(HashedFile, AFailedSaveAlwaysLeavesOneCompleteCopy) {
  struct Case {
    std::string failingFile;
    Bytes expectedA;
    Bytes expectedB;
  };
  const Bytes oldCopy = HashedFileUtil::Encode(bytes("old"));
  const Bytes newCopy = HashedFileUtil::Encode(bytes("new"));
  const std::vector<Case> cases{
      // Failing on A: B is not touched and still holds the previous save.
      {"Item_A.dat", oldCopy, oldCopy},
      // Failing on B: A is complete with the new save, which reading prefers.
      {"Item_B.dat", newCopy, oldCopy},
  };
  for (const Case& c : cases) {
    RecordingFileSystem files;
    const HashedFileUtil util(files, "/data");
    files.inner.WriteAll("/data/Item_A.dat", oldCopy);
    files.inner.WriteAll("/data/Item_B.dat", oldCopy);
    files.failingFileName = c.failingFile;

    // The error must reach the caller even when A already holds the new data, since the save as a
    // whole is not complete.
    EXPECT_THROW(util.SaveSecure("Item", bytes("new")), engine::FileSystemError) << c.failingFile;
    EXPECT_EQ(files.Content("/data/Item_A.dat"), c.expectedA) << c.failingFile;
    EXPECT_EQ(files.Content("/data/Item_B.dat"), c.expectedB) << c.failingFile;
    // After a failure on A this loads "old" from A; after one on B it loads "new" from A.
    EXPECT_TRUE(util.LoadSecure("Item").has_value()) << c.failingFile;
  }
}

TEST(HashedFile, SingleCopyOperationsUseTheGivenPath) {
  RecordingFileSystem files;
  const HashedFileUtil util(files, "/data");
  EXPECT_EQ(util.PathOfCopyA("USR"), std::filesystem::path("/data/USR_A.dat"));
  EXPECT_EQ(util.PathOfCopyB("USR"), std::filesystem::path("/data/USR_B.dat"));

  // `Save` and `Load` take the full path as given: the folder "/data" is not put in front, no copy
  // suffix is added, and a single file is written.
  util.Save("/elsewhere/one.dat", bytes("single"));
  EXPECT_EQ(files.writes, std::vector<std::string>{"WriteAtomic /elsewhere/one.dat"});
  EXPECT_EQ(util.Load("/elsewhere/one.dat"), bytes("single"));
  // An absent file gives no value, the same answer that `LoadSecure` gives when both copies are
  // missing.
  EXPECT_EQ(util.Load("/elsewhere/none.dat"), std::nullopt);
  EXPECT_EQ(util.Check("/elsewhere/none.dat").state, CopyState::Missing);
}

}  // namespace
}  // namespace varnok::gamedb
