/*
 * Holds a real and a fake file system to one set of expectations, then checks what only the real
 * one can show. The contract tests run twice, once for each implementation, and reach it only
 * through the FileSystem interface and a root path. The later tests work in scratch directories
 * and provoke actual system errors: a blocked rename, a file size limit, a link that leads to
 * itself. A common thread is that a failed operation throws FileSystemError and leaves existing
 * content as it was.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/fakes/fake_file_system.h"
#include "engine/linux/linux_file_system.h"
#include "support/scratch_directory.h"

namespace varnok::engine {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The behaviour game code relies on, checked on the real file system and on the fake alike so
// that tests on the fake mean something.
class FileSystemContract : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the implementation: true is the real one in a scratch directory, false the
  // fake, whose root is only a name and need not exist on disk.
  FileSystemContract() {
    if (GetParam()) {
      files = std::make_unique<LinuxFileSystem>();
      root = temp.Path();
    } else {
      files = std::make_unique<FakeFileSystem>();
      root = "/fake";
    }
  }

  ScratchDirectory temp;
  fs::path root;
  std::unique_ptr<FileSystem> files;
};

TEST_P(FileSystemContract, WriteReadAppendCopyDelete) {
  const fs::path a = root / "a.dat";
  const fs::path b = root / "b.dat";
  EXPECT_FALSE(files->Exists(a));

  files->WriteAll(a, bytes("first"));
  // Shorter than the first content on purpose: without truncation the file would read "xyrst".
  files->WriteAll(a, bytes("xy"));  // truncates
  EXPECT_EQ(files->ReadAll(a), bytes("xy"));
  files->Append(a, bytes("z"));
  files->Append(b, bytes("new"));  // creates
  EXPECT_EQ(files->ReadAll(a), bytes("xyz"));
  EXPECT_EQ(files->ReadAll(b), bytes("new"));

  files->Copy(a, b);  // replaces
  EXPECT_EQ(files->ReadAll(b), bytes("xyz"));

  files->WriteAtomic(a, bytes("atomic"));
  EXPECT_EQ(files->ReadAll(a), bytes("atomic"));
  // Writing nothing leaves an existing, empty file, which reads as no bytes and not as an error.
  files->WriteAll(a, {});
  EXPECT_EQ(files->ReadAll(a), Bytes{});

  files->Delete(a);
  EXPECT_FALSE(files->Exists(a));
  // Deleting a file that is already gone is no error.
  EXPECT_NO_THROW(files->Delete(a));
  EXPECT_TRUE(files->Exists(b));
}

TEST_P(FileSystemContract, MoveReplacesTheDestinationAndRemovesTheSource) {
  const fs::path from = root / "from.dat";
  const fs::path to = root / "to.dat";
  files->WriteAll(from, bytes("new"));
  // Longer than the new content, so a move that wrote over the old bytes would leave a tail.
  files->WriteAll(to, bytes("old and longer"));
  files->Move(from, to);
  EXPECT_FALSE(files->Exists(from));
  EXPECT_EQ(files->ReadAll(to), bytes("new"));
  // The source is gone by now, so a second move must fail without harming the destination.
  EXPECT_THROW(files->Move(from, to), FileSystemError);
  EXPECT_EQ(files->ReadAll(to), bytes("new"));
}

TEST_P(FileSystemContract, StreamsAFileOrRefusesAMissingOne) {
  const fs::path file = root / "log.dat";
  files->WriteAll(file, bytes("entries"));
  const std::unique_ptr<std::istream> in = files->OpenForReading(file);
  // The empty braces make a default iterator, which stands for the end of the stream.
  std::string content(std::istreambuf_iterator<char>(*in), {});
  EXPECT_EQ(content, "entries");
  // The error has to come from opening the file, not from the first read.
  EXPECT_THROW(files->OpenForReading(root / "missing.dat"), FileSystemError);
}

TEST_P(FileSystemContract, ListsDirectEntriesSorted) {
  files->WriteAll(root / "b.dat", bytes("1"));
  files->WriteAll(root / "a.dat", bytes("1"));
  // The real file system does not create parent folders when writing. The fake needs no such step
  // and lists "sub" because a file lies below it.
  if (GetParam()) fs::create_directory(root / "sub");
  files->WriteAll(root / "sub" / "c.dat", bytes("1"));
  EXPECT_EQ(files->ListDirectory(root), (std::vector<std::string>{"a.dat", "b.dat", "sub"}));
  EXPECT_TRUE(files->Exists(root / "sub"));
}

TEST_P(FileSystemContract, ErrorsNameTheOperationAndThePath) {
  const fs::path missing = root / "missing.dat";
  try {
    files->ReadAll(missing);
    FAIL() << "no exception";
  } catch (const FileSystemError& e) {
    // The whole text is compared, so the fake must word its errors like the system does.
    EXPECT_EQ(std::string(e.what()),
              "Cannot read \"" + missing.string() + "\": No such file or directory");
  }
  EXPECT_THROW(files->Copy(missing, root / "to.dat"), FileSystemError);
  // The failed copy must not leave an empty destination behind.
  EXPECT_FALSE(files->Exists(root / "to.dat"));
}

INSTANTIATE_TEST_SUITE_P(Implementations, FileSystemContract, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Linux" : "Fake"; });

TEST(LinuxFileSystem, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
  ScratchDirectory temp;
  LinuxFileSystem files;
  const fs::path file = temp.Path() / "settings.dat";
  files.WriteAll(file, bytes("old content that is longer"));
  files.WriteAtomic(file, bytes("new"));
  EXPECT_EQ(files.ReadAll(file), bytes("new"));
  // The only entry is the file itself, so whatever the atomic write used on the way is gone.
  EXPECT_EQ(files.ListDirectory(temp.Path()), std::vector<std::string>{"settings.dat"});
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // The file can be read and written by its owner alone after an atomic write, whatever mode
  // WriteAll gave it before.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(LinuxFileSystem, FailedAtomicWriteKeepsTheDirectoryClean) {
  ScratchDirectory temp;
  LinuxFileSystem files;
  // A non-empty directory where the file should go: the final rename fails.
  const fs::path blocked = temp.Path() / "blocked";
  fs::create_directories(blocked / "inside");
  EXPECT_THROW(files.WriteAtomic(blocked, bytes("data")), FileSystemError);
  // The rename fails after the temporary file was written, so the failure path has to remove that
  // file.
  EXPECT_EQ(files.ListDirectory(temp.Path()), std::vector<std::string>{"blocked"});
  // No directory to put the temporary file in.
  EXPECT_THROW(files.WriteAtomic(temp.Path() / "none" / "x.dat", bytes("data")), FileSystemError);
}

// Lowers the process's file size limit for its lifetime, with the signal that exceeding it raises
// ignored, so that writes past the limit fail with EFBIG as on a full device.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    // Ignored before the limit is lowered, because by default this signal ends the process. With
    // it ignored, the write returns an error instead.
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    // The limit goes back first, so the signal is still ignored for as long as the low limit
    // applies.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
  }

 private:
  rlimit saved{};
  void (*previousHandler)(int);
};

TEST(LinuxFileSystem, FailedAppendLeavesTheFileAsItWas) {
  ScratchDirectory temp;
  LinuxFileSystem files;
  const fs::path file = temp.Path() / "log.dat";
  files.WriteAll(file, bytes("kept"));
  {
    // The first bytes of the append fit under the limit and are written before the failure.
    FileSizeLimit limit(10);
    // "kept" takes 4 of the 10 bytes allowed, so 6 of the 64 can be written before the error. The
    // append then has to cut the file back to 4 bytes.
    EXPECT_THROW(files.Append(file, Bytes(64, 'x')), FileSystemError);
  }
  EXPECT_EQ(files.ReadAll(file), bytes("kept"));
  // A later append continues right after the old content, so the failed one left nothing in
  // between.
  files.Append(file, bytes("+next"));
  EXPECT_EQ(files.ReadAll(file), bytes("kept+next"));
}

TEST(LinuxFileSystem, APathThatCannotBeLookedAtIsAnErrorNotAMissingFile) {
  ScratchDirectory temp;
  LinuxFileSystem files;
  const fs::path loop = temp.Path() / "log.dat";
  // The link points to itself, so looking it up fails with an error that says nothing about
  // whether the file exists. Answering "no" could lead a caller to start afresh over existing
  // data.
  fs::create_symlink(loop, loop);
  EXPECT_THROW(files.Exists(loop), FileSystemError);
  EXPECT_FALSE(files.Exists(temp.Path() / "missing" / "log.dat"));
  files.WriteAll(temp.Path() / "file", bytes("x"));
  // A path below a regular file cannot exist, so this is a plain "no", just like a missing folder.
  EXPECT_FALSE(files.Exists(temp.Path() / "file" / "below"));
}

TEST(LinuxFileSystem, DirectoriesAreNotFiles) {
  ScratchDirectory temp;
  LinuxFileSystem files;
  EXPECT_THROW(files.ReadAll(temp.Path()), FileSystemError);
  // Linux lets a directory be opened for reading and reports the error only on the first read, so
  // a successful open alone is not enough here.
  EXPECT_THROW(files.OpenForReading(temp.Path()), FileSystemError);
  // The scratch directory is empty at this point, so a general remove call would delete it. Delete
  // must refuse directories even then.
  EXPECT_THROW(files.Delete(temp.Path()), FileSystemError);
  EXPECT_THROW(files.ListDirectory(temp.Path() / "missing"), FileSystemError);
  EXPECT_THROW(files.WriteAll(temp.Path() / "missing" / "x.dat", bytes("x")), FileSystemError);
  EXPECT_TRUE(fs::is_directory(temp.Path()));
}

}  // namespace
}  // namespace varnok::engine
