// Feeds outside input to the content loader: a copy of the shipped content with one of its files
// replaced by the input. Loading must either give content, which the validation then checks, or
// raise ContentError naming the problem; any other exception, a crash or a leak is a finding.
//
// The copy keeps every record file that an input may replace, but each tower keeps only its first
// floor (the other floor files are left out), and every record file is stored compact, so that a
// run parses a few small files instead of the whole folder. Files are written and restored from memory with calls that resume when
// libFuzzer's timer signal interrupts them.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/engine_log.h"
#include "game/balancing/balancing_loader.h"
#include "game/balancing/validation.h"

namespace {

namespace fs = std::filesystem;

// The files an input may replace, chosen by its first byte: every record kind once.
constexpr const char* replaceable[] = {
    "balancing/tower_list.json",          "balancing/global.json",
    "balancing/player_levels.json",       "balancing/application_links.json",
    "balancing/towers/Tower_01.json",     "balancing/floors/Tower_01_Floor_01.json",
    "balancing/ships/Ship_01.json",
};

[[noreturn]] void fail(const std::string& what, const fs::path& file) {
  std::fprintf(stderr, "content fuzzer: %s %s: %s\n", what.c_str(), file.c_str(),
               std::strerror(errno));
  std::abort();
}

// Replaces `file` with `bytes`, resuming every call that a signal interrupts.
void writeWhole(const fs::path& file, std::string_view bytes) {
  int fd;
  do {
    fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail("cannot open", file);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fail("cannot write", file);
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  // close is not retried: on Linux the descriptor is released even when it reports EINTR.
  ::close(fd);
}

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) fail("cannot read", file);
  return text.str();
}

// The record without the layout's white space, which is most of a shipped file's bytes and
// costs the parser a pass per run while it tells the loader nothing.
std::string compact(const nlohmann::ordered_json& record) { return record.dump(); }

// A tower record listing only its first floor.
std::string withFirstFloorOnly(const std::string& tower) {
  nlohmann::ordered_json record = nlohmann::ordered_json::parse(tower);
  auto& floors = record.at("floors");
  if (floors.size() > 1) floors.erase(floors.begin() + 1, floors.end());
  return compact(record);
}

// The reduced copy of the shipped content for this process, in memory where possible, removed at
// exit; `shipped` holds the text of each file in the copy, by its path inside the folder.
struct ScratchContent {
  ScratchContent() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir = base / ("varnok-content-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path source = VARNOK_CONTENT_DIR;
    std::set<std::string> keptFloors;
    for (const auto& entry : fs::directory_iterator(source / "balancing/towers")) {
      if (entry.path().extension() != ".json") continue;
      std::string tower = withFirstFloorOnly(readWhole(entry.path()));
      const auto floors = nlohmann::json::parse(tower).at("floors");
      for (const auto& floor : floors) keptFloors.insert(floor.get<std::string>());
      shipped["balancing/towers/" + entry.path().filename().string()] = std::move(tower);
    }
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
      if (!entry.is_regular_file()) continue;
      const std::string relative = fs::relative(entry.path(), source).generic_string();
      const bool floor = relative.starts_with("balancing/floors/");
      if (floor && !keptFloors.contains(entry.path().stem().string())) continue;
      if (shipped.contains(relative)) continue;
      std::string text = readWhole(entry.path());
      if (relative.starts_with("balancing/") && entry.path().extension() == ".json")
        text = compact(nlohmann::ordered_json::parse(text));
      shipped[relative] = std::move(text);
    }
    for (const auto& [relative, text] : shipped) {
      fs::create_directories((dir / relative).parent_path());
      writeWhole(dir / relative, text);
    }
  }
  ~ScratchContent() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  fs::path dir;
  std::map<std::string, std::string> shipped;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varnok::engine::EngineLog::SetConsoleOutput(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchContent content;
  if (size == 0) return 0;
  const std::string relative = replaceable[data[0] % std::size(replaceable)];
  const fs::path target = content.dir / relative;
  writeWhole(target, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    const varnok::balancing::BalancingContent loaded = varnok::balancing::LoadBalancing(content.dir);
    varnok::balancing::Validate(loaded);
  } catch (const varnok::balancing::ContentError&) {
  }
  writeWhole(target, content.shipped.at(relative));
  return 0;
}
