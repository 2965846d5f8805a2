/*
 * Keeps one consent record in memory and mirrors it to the secure store. The constructor loads it,
 * and the two accept methods change it and write it back whole. Loading and saving turn standard
 * exceptions into log lines, so callers carry on with the record in memory. Message-box answers
 * set in between reach the store only with the next accept call.
 */
#include "settings/dsgvo_manager.h"

#include <string>

#include "core/category_logger.h"
#include "statemachine/data_stream.h"

namespace varnok::settings {
namespace {

using com::varnokgames::statemachine::DataStream;

const VarnokGames::Logging::Logger& log() {
  static const VarnokGames::Logging::Logger logger("DSGVOManager_v2");
  return logger;
}

}  // namespace

DSGVOManager_v2::DSGVOManager_v2(engine::FileSystem& files, const std::filesystem::path& dataDirectory)
    : store(files, dataDirectory) {
  load();
}

// Reads and decodes the store anew on each call and leaves `record` alone. After a first save that
// failed, this can be false while Accepted() is true.
bool DSGVOManager_v2::HasSavedConfig() const {
  try {
    const auto payload = store.LoadSecure(ItemName);
    return payload && Decode(*payload).has_value();
  } catch (const std::exception& e) {
    log().Error("Cannot read the stored consent: " + std::string(e.what()));
    return false;
  }
}

void DSGVOManager_v2::AcceptAllDSGVO() {
  record.Accepted = true;
  record.AcceptedPersonalAds = true;
  record.AcceptedAnalytics = true;
  record.AcceptedAge = true;
  record.AcceptedFirstPopup = true;
  save();
}

void DSGVOManager_v2::AcceptDSGVO(bool personalAds, bool analytics, bool overAge16) {
  // Checked before the first assignment, so a throw leaves both the record and the store as they
  // were.
  if (!overAge16) throw ConsentError("Cannot accept when age is not over 16!");
  record.AcceptedPersonalAds = personalAds;
  record.AcceptedAnalytics = analytics;
  record.AcceptedAge = true;
  // Set explicitly because an earlier AcceptAllDSGVO may have left it true.
  record.AcceptedFirstPopup = false;
  record.Accepted = true;
  save();
}

std::vector<uint8_t> DSGVOManager_v2::Encode(const ConsentRecord& record) {
  DataStream out;
  // The writes add up to PayloadSize: 4 for the version, 5 flags of one byte, 3 answers of 4
  // bytes, 21 in all. Decode reads in the same order, so a new field changes both methods, the
  // size and the version.
  out.WriteInt32(BlobVersion);
  out.WriteBool(record.AcceptedPersonalAds);
  out.WriteBool(record.AcceptedAnalytics);
  out.WriteBool(record.AcceptedAge);
  out.WriteBool(record.AcceptedFirstPopup);
  out.WriteBool(record.Accepted);
  out.WriteInt32(static_cast<int32_t>(record.AreYouSurePersonalAds));
  out.WriteInt32(static_cast<int32_t>(record.MoreInfoPersonalAds));
  out.WriteInt32(static_cast<int32_t>(record.MoreInfoAnalytics));
  return out.TakeBytes();
}

std::optional<ConsentRecord> DSGVOManager_v2::Decode(std::span<const uint8_t> payload) {
  DataStream in(payload);
  // The version is judged before the length, so a longer record of another version is logged as a
  // version problem. Under 4 bytes no version is read and the size check below rejects the
  // payload.
  if (payload.size() >= sizeof(int32_t)) {
    const int32_t version = in.ReadInt32();
    if (version != BlobVersion) {
      log().Error("Unknown data blob version: " + std::to_string(version));
      return std::nullopt;
    }
  }
  if (payload.size() != PayloadSize) {
    log().Error("Consent record of " + std::to_string(payload.size()) + " bytes instead of " +
                std::to_string(PayloadSize) + "; ignored");
    return std::nullopt;
  }
  ConsentRecord record;
  record.AcceptedPersonalAds = in.ReadBool();
  record.AcceptedAnalytics = in.ReadBool();
  record.AcceptedAge = in.ReadBool();
  record.AcceptedFirstPopup = in.ReadBool();
  record.Accepted = in.ReadBool();
  // Unknown answers are kept as they are: they are only ever written back.
  record.AreYouSurePersonalAds = static_cast<FlowState>(in.ReadInt32());
  record.MoreInfoPersonalAds = static_cast<FlowState>(in.ReadInt32());
  record.MoreInfoAnalytics = static_cast<FlowState>(in.ReadInt32());
  return record;
}

void DSGVOManager_v2::load() {
  try {
    if (const auto payload = store.LoadSecure(ItemName)) {
      // Assigned only after a complete decode, so a rejected payload leaves the default record,
      // with nothing accepted.
      if (const auto decoded = Decode(*payload)) record = *decoded;
    }
  } catch (const std::exception& e) {
    log().Error("Cannot read the stored consent; asking again: " + std::string(e.what()));
  }
}

void DSGVOManager_v2::save() {
  try {
    store.SaveSecure(ItemName, Encode(record));
  } catch (const std::exception& e) {
    log().Error("Cannot save the consent; it applies to this run only: " + std::string(e.what()));
  }
}

}  // namespace varnok::settings
