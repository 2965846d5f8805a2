// Writes one flat JSON object member by member: strings either as they are or escaped, numbers in
// their shortest invariant form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VarnokGames::Orbisk::Tracker {

class JsonFieldWriter {
 public:
  explicit JsonFieldWriter(bool escapeStrings) : escapeStrings(escapeStrings) {}

  // An absent string is written as null.
  void String(std::string_view name, const std::optional<std::string>& value);
  void Float(std::string_view name, float value);
  void Int(std::string_view name, int32_t value);

  std::string Finish() const { return text + "}"; }

 private:
  void key(std::string_view name);
  void quoted(std::string_view value);

  bool escapeStrings;
  std::string text = "{";
};

}  // namespace VarnokGames::Orbisk::Tracker
