// Feeds arbitrary bytes to the checked-file reader: as one copy, and split into copies A and B
// behind the partition store's lazy load. A copy that reads as valid must be exactly the framing
// of its payload (plus an ignored tail); the pair must give copy A's payload when A is valid,
// else B's; a partition that loads must save to copies that load back to the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/varnok_logging_service.h"
#include "engine/core/engine_log.h"
#include "engine/fakes/fake_file_system.h"
#include "gamedb/file_game_db.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/hashed_file_util.h"
#include "serialization/serialization_exception.h"
#include "serialization/serializer.h"

namespace {

using namespace varnok;
using namespace varnok::gamedb;
using Bytes = std::vector<uint8_t>;

class FuzzPartition : public GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Fuzz";
  int32_t level = 0;
  std::optional<std::string> name;
  std::vector<double> amounts;
  VK_RECORD_DERIVED(FuzzPartition, GameDBPartition, level, name, amounts)
};

void checkOneCopy(std::span<const uint8_t> file) {
  const CopyCheck check = HashedFileUtil::Decode(file);
  if (check.state != CopyState::Valid) {
    if (!check.payload.empty()) std::abort();
    return;
  }
  const Bytes framed = HashedFileUtil::Encode(check.payload);
  if (framed.size() > file.size() || !std::equal(framed.begin(), framed.end(), file.begin())) {
    std::abort();
  }
}

void checkPair(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  engine::FakeFileSystem files;
  files.WriteAll("/data/Fuzz_v6_A.dat", a);
  files.WriteAll("/data/Fuzz_v6_B.dat", b);
  const HashedFileUtil util(files, "/data");

  const CopyCheck checkA = HashedFileUtil::Decode(a);
  const CopyCheck checkB = HashedFileUtil::Decode(b);
  const std::optional<Bytes> expected =
      checkA.state == CopyState::Valid   ? std::optional(checkA.payload)
      : checkB.state == CopyState::Valid ? std::optional(checkB.payload)
                                         : std::nullopt;
  if (util.LoadSecure("Fuzz_v6") != expected) std::abort();

  GameDBHelper helper;
  helper.RegisterPartition(GameDBType::Of<FuzzPartition>());
  FileGameDB db(util, "v6", helper);
  Bytes loaded;
  try {
    loaded = serialization::Serializer::Serialize(db.Get<FuzzPartition>());
  } catch (const serialization::SerializationException&) {
    return;
  }
  // Outside the try: once loaded, saving and loading again must not fail.
  db.Save(true);
  FileGameDB again(util, "v6", helper);
  if (serialization::Serializer::Serialize(again.Get<FuzzPartition>()) != loaded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The store's log lines go to the engine log, which stays quiet.
  engine::EngineLog::SetConsoleOutput(false);
  VarnokGames::Logging::VarnokLoggingService::Instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  checkOneCopy(bytes);
  // The first byte chooses where copy A ends and copy B begins.
  if (size == 0) return 0;
  const size_t split = std::min<size_t>(bytes[0], size - 1);
  const auto rest = bytes.subspan(1);
  checkPair(rest.first(split), rest.subspan(split));
  return 0;
}
