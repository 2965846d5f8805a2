/*
 * Checks which directory holds the saved data, how it is created and, above all, what emptying it
 * may touch. Deletion runs on real folders inside scratch directories, with files placed outside
 * the target as witnesses that must still exist afterwards. Paths that are not plainly a folder of
 * their own are refused with invalid_argument before anything is removed. The last test holds the
 * fake data directory to the same limits in a fake file system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

#include "engine/fakes/fake_platform.h"
#include "engine/linux/linux_data_directory.h"
#include "engine/platform/persistent_data_directory.h"
#include "support/scratch_directory.h"
#include "scoped_env.h"

namespace varnok::engine {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::ScratchDirectory;

// The parent folder has to exist, as an ofstream does not create one. The temporary stream closes
// the file at the end of the statement.
void touch(const fs::path& file) { std::ofstream(file) << "x"; }

// A data directory with files, nested folders and links that point out of it, next to an
// outside folder that must survive.
class DeleteContentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data / "sub" / "deeper");
    fs::create_directories(outside / "folder");
    touch(data / "Towers_v6_A.dat");
    touch(data / ".hidden");
    touch(data / "sub" / "a.dat");
    touch(data / "sub" / "deeper" / "b.dat");
    touch(outside / "keep.txt");
    touch(outside / "folder" / "keep.txt");
    fs::create_symlink(outside / "keep.txt", data / "file-link");
    fs::create_symlink(outside / "folder", data / "dir-link");
    fs::create_symlink(outside / "folder", data / "sub" / "nested-dir-link");
    // A link without a target counts as missing to anything that follows links, so a check with
    // exists() would leave it behind.
    fs::create_symlink(data / "missing", data / "dangling");
  }

  // Declared first, because the two paths below are built from it.
  ScratchDirectory temp;
  fs::path data = temp.Path() / "data";
  fs::path outside = temp.Path() / "outside";
};

TEST_F(DeleteContentsTest, EmptiesTheDirectoryWithoutFollowingLinks) {
  DeleteContents(data);

  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_TRUE(fs::is_empty(data));
  // Removing a link must remove the link alone; following dir-link or the nested one would have
  // emptied the outside folder.
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  EXPECT_TRUE(fs::exists(outside / "folder" / "keep.txt"));
}

TEST_F(DeleteContentsTest, ThroughTheLinuxDataDirectory) {
  LinuxDataDirectory directory(data);
  directory.DeleteContents();
  EXPECT_TRUE(fs::is_empty(data));
  EXPECT_TRUE(fs::exists(outside / "folder" / "keep.txt"));
}

TEST_F(DeleteContentsTest, MissingDirectoryIsNothingToDo) {
  EXPECT_NO_THROW(DeleteContents(temp.Path() / "never-made"));
}

TEST_F(DeleteContentsTest, RefusesAFile) {
  // A file in place of the directory is an error and is kept, unlike a missing directory, which
  // counts as already empty.
  EXPECT_THROW(DeleteContents(data / "Towers_v6_A.dat"), std::invalid_argument);
  EXPECT_TRUE(fs::exists(data / "Towers_v6_A.dat"));
}

TEST(UnsafeDirectory, IsRefusedBeforeAnythingIsDeleted) {
  ScratchDirectory home;
  touch(home.Path() / "precious");
  fs::create_directories(home.Path() / "work");
  fs::create_symlink(home.Path(), home.Path() / "work" / "home-link");
  // HOME points into the scratch directory, so the checks treat that folder as the home directory
  // and the user's real one is not involved.
  ScopedEnv env("HOME", home.Path().c_str());

  // Several entries name the home directory in another way, by a trailing slash, by ".." or
  // through a link. They have to be resolved before comparing, as the text alone differs.
  const fs::path unsafe[] = {
      "",
      "relative/data",
      ".",
      "/",
      "//",
      "/..",
      home.Path(),
      home.Path().string() + "/",
      home.Path() / "work" / "..",
      home.Path() / "work" / "home-link",  // a link to the home directory
      home.Path().parent_path(),           // contains the home directory
  };
  for (const auto& dir : unsafe) {
    EXPECT_THROW(DeleteContents(dir), std::invalid_argument) << dir;
    // The constructor refuses the same paths, so no data directory object can exist for one of
    // them.
    EXPECT_THROW(LinuxDataDirectory{dir}, std::invalid_argument) << dir;
  }
  EXPECT_TRUE(fs::exists(home.Path() / "precious"));
  // A folder below the home directory is accepted; the rule covers the home directory itself and
  // what contains it.
  EXPECT_NO_THROW(RequireSafeDirectory(home.Path() / "work"));
}

TEST(UnsafeDirectory, MessageNamesTheDirectoryAndTheReason) {
  try {
    DeleteContents("/");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Refusing unsafe directory \"/\": it is the root directory");
  }
}

struct ResolveCase {
  std::string overrideDir, xdgDataHome, home;
  fs::path expected;
};

TEST(ResolveDataDirectory, OverrideThenXdgThenHome) {
  // An override wins and is used without the application's folder name, with ".." folded away:
  // /srv/saves/../other/ becomes /srv/other/. A relative XDG value is ignored, and the home
  // directory is used instead.
  const ResolveCase cases[] = {
      {"/srv/saves", "/x", "/home/u", "/srv/saves"},
      {"/srv/saves/../other/", "", "", "/srv/other/"},
      {"", "/x/data", "/home/u", "/x/data/varnok-tower"},
      {"", "relative", "/home/u", "/home/u/.local/share/varnok-tower"},
      {"", "", "/home/u", "/home/u/.local/share/varnok-tower"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveDataDirectory(c.overrideDir, c.xdgDataHome, c.home), c.expected)
        << c.overrideDir << "|" << c.xdgDataHome << "|" << c.home;
  }
  // A relative override, in contrast, is taken from the current directory.
  EXPECT_EQ(ResolveDataDirectory("saves", "", ""), fs::current_path() / "saves");
  EXPECT_THROW(ResolveDataDirectory("", "", ""), std::runtime_error);
}

TEST(LinuxDataDirectory, CreatesMissingFoldersOwnerOnly) {
  ScratchDirectory temp;
  const fs::path dir = temp.Path() / "share" / "varnok-tower";
  LinuxDataDirectory directory(dir);
  EXPECT_EQ(directory.Path(), dir);
  // Both levels were missing, so both must have been created with the strict mode, not just the
  // last one.
  for (const fs::path& made : {temp.Path() / "share", dir}) {
    // The keyword is needed because stat is also the name of the function called below.
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask keeps the permission bits. Creating folders with default permissions would give
    // 0777 less the umask.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  // Opening it again is fine, and a file in its place is not.
  EXPECT_NO_THROW(LinuxDataDirectory{dir});
  touch(temp.Path() / "file");
  EXPECT_THROW(LinuxDataDirectory{temp.Path() / "file"}, std::runtime_error);
}

TEST(FakeDataDirectory, EmptiesOnlyItsOwnFolderInTheFakeFileSystem) {
  FakePlatform fakes;
  const fs::path dir = fakes.dataDirectory.Path();
  const std::uint8_t byte[] = {1};
  fakes.fileSystem.WriteAll(dir / "settings.dat", byte);
  fakes.fileSystem.WriteAll(dir / "sub" / "x.dat", byte);
  // The sibling's path begins with the same text as the directory's, so matching by bare string
  // prefix would delete it as well.
  fakes.fileSystem.WriteAll(dir.string() + "-sibling/keep.dat", byte);
  fakes.dataDirectory.DeleteContents();
  EXPECT_EQ(fakes.fileSystem.Files().size(), 1u);
  EXPECT_TRUE(fakes.fileSystem.Exists(dir.string() + "-sibling/keep.dat"));
  EXPECT_EQ(fakes.dataDirectory.deleteContentsCalls, 1);
}

}  // namespace
}  // namespace varnok::engine
