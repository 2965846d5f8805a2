// The JSON report a headless run writes at exit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/notifications.h"

namespace varnok::app {

// What the run left on the device's services: the consent flags the advertising manager was
// given, the mixer's volumes, the frame rate and the local notifications pending at exit.
struct DeviceReport {
  bool adsUserConsent = false;
  bool adsDoNotSell = false;
  bool adsAgeRestricted = false;
  float musicVolumeDb = 0;
  float sfxVolumeDb = 0;
  int targetFrameRate = 0;
  std::vector<engine::Notification> notifications;
};

struct RunReport {
  std::string scene;
  std::string lifecycleState;
  uint64_t frames = 0;
  double simulatedSeconds = 0;
  double credits = 0;
  DeviceReport device;
  // The running tower's income per second as its roof shows it; 0 outside a tower.
  double incomePerSecond = 0;
  // 0 outside a tower.
  int32_t playerLevel = 0;
  // The stored whole energy (refilled up to the report's time) and microchips; 0 before the save
  // game opens.
  int32_t energy = 0;
  int32_t microchips = 0;
};

std::string RunReportJson(const RunReport& report);
// Throws std::runtime_error when the file cannot be written.
void WriteRunReport(const std::string& path, const RunReport& report);

}  // namespace varnok::app
