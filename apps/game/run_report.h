// The JSON report a headless run writes at exit.
#pragma once

#include <cstdint>
#include <string>

namespace varnok::app {

struct RunReport {
  std::string scene;
  std::string lifecycleState;
  uint64_t frames = 0;
  double simulatedSeconds = 0;
  double credits = 0;
};

std::string RunReportJson(const RunReport& report);
// Throws std::runtime_error when the file cannot be written.
void WriteRunReport(const std::string& path, const RunReport& report);

}  // namespace varnok::app
