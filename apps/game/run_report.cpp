/*
 * Builds a run's report as JSON text and writes it to a file. WriteRunReport replaces the target's
 * old content with the text RunReportJson returns plus a newline; RunReportJson itself touches no
 * file, so it can be used alone.
 */
#include "run_report.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "util/date_time.h"

namespace varnok::app {

std::string RunReportJson(const RunReport& report) {
  const DeviceReport& device = report.device;
  // Starting from an explicit array makes a run without notifications report [], whereas a
  // default-constructed json value would come out as null.
  nlohmann::json notifications = nlohmann::json::array();
  for (const auto& n : device.notifications) {
    notifications.push_back({{"id", n.id},
                             {"channel", n.channel},
                             {"title", n.title},
                             {"text", n.text},
                             {"fireUtc", FormatDateTime(DateTime{n.fireUtcTicks})}});
  }
  // nlohmann turns a braced list into an object only when each element is a pair that starts with
  // a string, so a new entry needs its own braces around key and value.
  const nlohmann::json json{
      {"scene", report.scene},
      {"lifecycleState", report.lifecycleState},
      {"frames", report.frames},
      {"simulatedSeconds", report.simulatedSeconds},
      {"credits", report.credits},
      {"incomePerSecond", report.incomePerSecond},
      {"playerLevel", report.playerLevel},
      {"energy", report.energy},
      {"microchips", report.microchips},
      {"device",
       {{"ads",
         {{"userConsent", device.adsUserConsent},
          {"doNotSell", device.adsDoNotSell},
          {"ageRestricted", device.adsAgeRestricted}}},
        {"musicVolumeDb", device.musicVolumeDb},
        {"sfxVolumeDb", device.sfxVolumeDb},
        {"targetFrameRate", device.targetFrameRate},
        {"notifications", notifications}}},
  };
  // The default json object sorts its keys, so "credits" precedes "scene" in the output whatever
  // the order above.
  return json.dump(2);
}

void WriteRunReport(const std::string& path, const RunReport& report) {
  std::ofstream out(path, std::ios::trunc);
  out << RunReportJson(report) << '\n';
  // A failed open leaves the stream in a failed state and the insert above then writes nothing, so
  // this test covers it too.
  if (!out) throw std::runtime_error("cannot write the report to " + path);
}

}  // namespace varnok::app
