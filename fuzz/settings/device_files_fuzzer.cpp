// Feeds arbitrary bytes to the readers of the device's own files: settings.dat, the consent
// record's payload and the rating prompt's stored time. Whatever reads must write back to bytes
// that read the same, and only exactly sized version-1 records may read at all.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "core/varnok_logging_service.h"
#include "engine/core/engine_log.h"
#include "settings/dsgvo_manager.h"
#include "settings/local_settings_manager.h"
#include "util/date_time.h"

namespace {

using namespace varnok;

bool versionOne(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
}

template <class Store>
void checkRecord(std::span<const uint8_t> bytes, size_t size) {
  const auto decoded = Store::Decode(bytes);
  if (decoded.has_value() != (bytes.size() == size && versionOne(bytes))) std::abort();
  if (!decoded) return;
  const auto encoded = Store::Encode(*decoded);
  if (encoded.size() != size || Store::Decode(encoded) != decoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::EngineLog::SetConsoleOutput(false);
  VarnokGames::Logging::VarnokLoggingService::Instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  checkRecord<settings::LocalSettingsManager>(bytes, settings::LocalSettingsManager::FileSize);
  checkRecord<settings::DSGVOManager_v2>(bytes, settings::DSGVOManager_v2::PayloadSize);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto time = ParseRoundTripUtc(text)) {
    if (FormatRoundTripUtc(*time) != text) std::abort();
  }
  return 0;
}
