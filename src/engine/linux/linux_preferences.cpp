#include "engine/linux/linux_preferences.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/logger.h"

namespace varnok::engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Far beyond any real set of preferences; a bigger file is not ours.
constexpr std::uintmax_t maxFileSize = 1 << 20;

const Logger& logger() {
  static const Logger instance("Preferences");
  return instance;
}

// JSON has no NaN or infinities, so those floats are stored as text.
json floatToJson(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return value;
}

float floatFromJson(const json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
  } else if (value.is_number()) {
    const double number = value.get<double>();
    // Narrowing a double beyond the float range is undefined behaviour.
    if (std::isfinite(number) && std::fabs(number) <= FLT_MAX) return static_cast<float>(number);
  }
  throw std::runtime_error("a float value is not a number in range");
}

int intFromJson(const json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= INT_MAX) return static_cast<int>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= INT_MIN && number <= INT_MAX) return static_cast<int>(number);
  }
  throw std::runtime_error("an int value is not an integer in range");
}

// Each key maps to an object with one member naming the type: {"HasRated": {"int": 1}}. Keys are
// left out of the messages: they come from the file and may hold anything.
PreferenceValues parse(const std::string& text) {
  const json document = json::parse(text);
  if (!document.is_object()) throw std::runtime_error("the top level is not an object");
  PreferenceValues values;
  for (auto entry = document.begin(); entry != document.end(); ++entry) {
    const json& typed = entry.value();
    if (!typed.is_object() || typed.size() != 1) {
      throw std::runtime_error("an entry is not a typed value");
    }
    const auto member = typed.begin();
    const json& value = member.value();
    if (member.key() == "int") {
      values[entry.key()] = intFromJson(value);
    } else if (member.key() == "float") {
      values[entry.key()] = floatFromJson(value);
    } else if (member.key() == "string" && value.is_string()) {
      values[entry.key()] = value.get<std::string>();
    } else {
      throw std::runtime_error("an entry has an unknown type");
    }
  }
  return values;
}

json toJson(const PreferenceValues& values) {
  json document = json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      document[key] = {{"int", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      document[key] = {{"float", floatToJson(*f)}};
    } else {
      document[key] = {{"string", std::get<std::string>(value)}};
    }
  }
  return document;
}

}  // namespace

LinuxPreferences::LinuxPreferences(fs::path file) : file(std::move(file)) {
  std::error_code error;
  if (!fs::exists(this->file, error)) return;
  const std::string name = "\"" + this->file.string() + "\"";
  try {
    if (fs::file_size(this->file) > maxFileSize) throw std::runtime_error("the file is too big");
    const std::vector<std::uint8_t> bytes = fileSystem.ReadAll(this->file);
    replaceValues(parse(std::string(bytes.begin(), bytes.end())));
  } catch (const std::exception& e) {
    logger().Error("The preference file " + name + " is damaged or unreadable (" + e.what() +
                   "); starting with empty preferences.");
  }
}

void LinuxPreferences::Save() {
  // Strings that are not UTF-8 cannot be JSON text; they are stored with replacement characters
  // rather than failing the whole save.
  const std::string text =
      toJson(Values()).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  fileSystem.WriteAtomic(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()),
                                         text.size()));
}

}  // namespace varnok::engine
