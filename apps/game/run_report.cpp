#include "run_report.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace varnok::app {

std::string RunReportJson(const RunReport& report) {
  const nlohmann::json json{
      {"scene", report.scene},
      {"lifecycleState", report.lifecycleState},
      {"frames", report.frames},
      {"simulatedSeconds", report.simulatedSeconds},
      {"credits", report.credits},
  };
  return json.dump(2);
}

void WriteRunReport(const std::string& path, const RunReport& report) {
  std::ofstream out(path, std::ios::trunc);
  out << RunReportJson(report) << '\n';
  if (!out) throw std::runtime_error("cannot write the report to " + path);
}

}  // namespace varnok::app
