/*
 * Checks which URLs may be opened and how the Linux opener hands them on. IsOpenableUrl decides
 * from the text alone, and OpenUrl refuses and logs what does not pass. The Linux cases replace
 * PATH for the length of a test to control what can be started: a directory with no opener in it,
 * or one with a script that records its arguments.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/fakes/fake_platform.h"
#include "engine/linux/linux_url_opener.h"
#include "engine/platform/url_opener.h"
#include "support/log_capture.h"
#include "support/scratch_directory.h"
#include "scoped_env.h"

namespace varnok::engine {
namespace {

using testing::LogCapture;
using testing::ScopedEnv;
using testing::ScratchDirectory;

struct UrlCase {
  std::string url;
  bool openable;
};

TEST(UrlCheck, AcceptsOnlyHttpAndHttpsWithoutControlCharacters) {
  // C2 80 to C2 9F are the C1 control characters in UTF-8, so C2 9F is refused and C2 A0, one
  // further, is accepted. The last URL is 20 characters, a zero byte and an x; without the length
  // 22 the string would stop at the zero byte and read as an openable URL.
  const UrlCase cases[] = {
      {"https://play.example.com/store/apps/details?id=x", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"https://example.com/a b;$(rm -rf ~)'\"", true},  // harmless as one argv element
      {"https://example.com/caf\xC3\xA9", true},         // non-ASCII text is not control
      {"https://example.com/\xC2\xA0", true},            // U+00A0 is just after the C1 block
      {"", false},
      {"https://", false},
      {"http:/example.com", false},
      {"example.com", false},
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@example.com", false},
      {"-https://example.com", false},  // would read as an option of the opener
      {" https://example.com", false},
      {"https://example.com/\n[ERR] forged", false},
      {"https://example.com/\r", false},
      {"https://example.com/\t", false},
      {"https://example.com/\x7F", false},
      {"https://example.com/\xC2\x85", false},  // U+0085, next line
      {"https://example.com/\xC2\x9F", false},
      {std::string("https://example.com/\0x", 22), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
  }
}

TEST(UrlOpener, RefusedUrlNeverReachesThePlatformAndIsLoggedSafely) {
  LogCapture log;
  FakeUrlOpener opener;
  EXPECT_FALSE(opener.OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(opener.OpenUrl("https://example.com/\n[ERR] forged"));
  EXPECT_TRUE(opener.OpenUrl("https://example.com/ok"));
  // This URL has 100,006 characters, yet the log lines below must stay under 400, so a refused URL
  // is not logged at full length.
  EXPECT_FALSE(opener.OpenUrl("ftp://" + std::string(100'000, 'x')));
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.com/ok"});
  EXPECT_EQ(log.Count("Refusing to open"), 3);
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_LT(line.size(), 400u);
  }
}

TEST(LinuxUrlOpener, HeadlessOnlyLogs) {
  LogCapture log;
  ScratchDirectory dir;
  // Declared after dir, so PATH is restored before the directory is removed.
  ScopedEnv path("PATH", dir.Path().c_str());  // no xdg-open to find: a spawn would fail
  LinuxUrlOpener opener(/*headless=*/true);
  EXPECT_TRUE(opener.OpenUrl("https://example.com/rate"));
  EXPECT_TRUE(log.Contains("https://example.com/rate"));
  EXPECT_TRUE(log.Errors().empty());
}

// The script is a process of its own and may finish after OpenUrl returns. This polls 500 times at
// 10 ms, about 5 seconds, and accepts the text once the closing end line is there, so a
// half-written file is not returned. On timeout the result is empty and the caller's comparison
// fails.
std::string readWhenWritten(const std::filesystem::path& file) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("end\n") != std::string::npos) return text.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

// A stand-in xdg-open on PATH shows what the real one would receive.
TEST(LinuxUrlOpener, PassesTheUrlAsOneArgumentWithoutAShell) {
  LogCapture log;
  ScratchDirectory dir;
  const auto output = dir.Path() / "args.txt";
  const auto canary = dir.Path() / "canary";
  {
    // The block closes the stream before the script is run, because Linux refuses to execute a
    // file that is open for writing.
    std::ofstream script(dir.Path() / "xdg-open");
    // printf repeats its format for each argument, which gives three lines: the argument count,
    // the first argument and end.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" end > '" << output.string() << "'\n";
  }
  std::filesystem::permissions(dir.Path() / "xdg-open", std::filesystem::perms::owner_all);
  ScopedEnv path("PATH", (dir.Path().string() + ":/usr/bin:/bin").c_str());

  const std::string url = "https://example.com/a b;touch " + canary.string() + "&x=$(touch " +
                          canary.string() + ")'\"";
  LinuxUrlOpener opener(/*headless=*/false);
  ASSERT_TRUE(opener.OpenUrl(url));
  EXPECT_EQ(readWhenWritten(output), "1\n" + url + "\nend\n");
  EXPECT_FALSE(std::filesystem::exists(canary));
}

TEST(LinuxUrlOpener, MissingOpenerIsAnErrorNotACrash) {
  LogCapture log;
  ScratchDirectory dir;
  ScopedEnv path("PATH", dir.Path().c_str());
  LinuxUrlOpener opener(/*headless=*/false);
  EXPECT_FALSE(opener.OpenUrl("https://example.com/"));
  EXPECT_TRUE(log.Contains("Cannot start xdg-open"));
}

}  // namespace
}  // namespace varnok::engine
