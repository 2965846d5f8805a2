// DSGVOManager_v2: the player's privacy consent, kept in the checked file item "dsgvo" (copies
// dsgvo_A.dat and dsgvo_B.dat in the persistent-data directory) and read at every start.
//
// The payload, 21 bytes, little-endian: blob version (signed 32-bit, 1), then AcceptedPersonalAds,
// AcceptedAnalytics, AcceptedAge, AcceptedFirstPopup, Accepted (one byte each, non-zero is true),
// then AreYouSurePersonalAds, MoreInfoPersonalAds, MoreInfoAnalytics (FlowState, signed 32-bit).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/platform/file_system.h"
#include "gamedb/hashed_file_util.h"

namespace varnok::settings {

// The answer to one of the consent screens' message boxes.
enum class FlowState : int32_t { None = 0, Accept = 1, Decline = 2, Back = 3 };

struct ConsentRecord {
  bool AcceptedPersonalAds = false;
  bool AcceptedAnalytics = false;
  bool AcceptedAge = false;         // over 16
  bool AcceptedFirstPopup = false;  // given with the first screen's accept-all button
  bool Accepted = false;
  FlowState AreYouSurePersonalAds = FlowState::None;
  FlowState MoreInfoPersonalAds = FlowState::None;
  FlowState MoreInfoAnalytics = FlowState::None;

  bool operator==(const ConsentRecord&) const = default;
};

// AcceptDSGVO without the age confirmation.
class ConsentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class DSGVOManager_v2 {
 public:
  static constexpr const char* ItemName = "dsgvo";
  static constexpr int32_t BlobVersion = 1;
  static constexpr size_t PayloadSize = 21;

  // Reads the stored record at once; without a valid copy (or with one of another version) the
  // fresh values apply and the consent screens are shown again.
  DSGVOManager_v2(engine::FileSystem& files, const std::filesystem::path& dataDirectory);

  const ConsentRecord& Record() const { return record; }
  bool Accepted() const { return record.Accepted; }
  bool AcceptedPersonalAds() const { return record.AcceptedPersonalAds; }
  bool AcceptedAnalytics() const { return record.AcceptedAnalytics; }
  bool AcceptedAge() const { return record.AcceptedAge; }
  bool AcceptedFirstPopup() const { return record.AcceptedFirstPopup; }

  // A valid copy of the record can be read now.
  bool HasSavedConfig() const;

  // Everything allowed, with the first screen's button; saves.
  void AcceptAllDSGVO();
  // Throws ConsentError "Cannot accept when age is not over 16!" (changing nothing) without the
  // age confirmation; otherwise records the choices and saves.
  void AcceptDSGVO(bool personalAds, bool analytics, bool overAge16);

  // The message-box answers; saved with the consent.
  void SetAreYouSurePersonalAds(FlowState state) { record.AreYouSurePersonalAds = state; }
  void SetMoreInfoPersonalAds(FlowState state) { record.MoreInfoPersonalAds = state; }
  void SetMoreInfoAnalytics(FlowState state) { record.MoreInfoAnalytics = state; }

  static std::vector<uint8_t> Encode(const ConsentRecord& record);
  // None for a payload that is not exactly one version-1 record (logged).
  static std::optional<ConsentRecord> Decode(std::span<const uint8_t> payload);

 private:
  void load();
  // A failed save is logged; the choices stay in force for this run.
  void save();

  gamedb::HashedFileUtil store;
  ConsentRecord record;
};

}  // namespace varnok::settings
