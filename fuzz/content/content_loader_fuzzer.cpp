// Feeds outside input to the content loader: the shipped content with one of its files replaced
// by the input. Loading must either give content, which the validation then checks, or raise
// ContentError naming the problem; any other exception, a crash or a leak is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

// A copy of the shipped content for this process, in memory where possible, removed at exit.
struct ScratchContent {
  ScratchContent() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir = base / ("varnok-content-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(VARNOK_CONTENT_DIR, dir, fs::copy_options::recursive);
  }
  ~ScratchContent() { fs::remove_all(dir); }
  fs::path dir;
};

void writeFile(const fs::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchContent content;
  static const bool quiet = [] {
    varnok::engine::EngineLog::SetConsoleOutput(false);
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const fs::path target = content.dir / replaceable[data[0] % std::size(replaceable)];
  const fs::path original = fs::path(VARNOK_CONTENT_DIR) / fs::relative(target, content.dir);
  writeFile(target, data + 1, size - 1);
  try {
    const varnok::balancing::BalancingContent loaded = varnok::balancing::LoadBalancing(content.dir);
    varnok::balancing::Validate(loaded);
  } catch (const varnok::balancing::ContentError&) {
  }
  fs::copy_file(original, target, fs::copy_options::overwrite_existing);
  return 0;
}
