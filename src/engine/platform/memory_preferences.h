// The in-memory part of a preference store, shared by the stores that differ only in how they
// save: the file-backed store of the desktop and the fake of the tests.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>

#include "engine/platform/preferences.h"

namespace varnok::engine {

using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

class MemoryPreferences : public Preferences {
 public:
  int GetInt(const std::string& key, int fallback) const override;
  float GetFloat(const std::string& key, float fallback) const override;
  std::string GetString(const std::string& key, const std::string& fallback) const override;

  void SetInt(const std::string& key, int value) override;
  void SetFloat(const std::string& key, float value) override;
  void SetString(const std::string& key, const std::string& value) override;

  bool Has(const std::string& key) const override;
  void Delete(const std::string& key) override;

  const PreferenceValues& Values() const { return values; }

 protected:
  void replaceValues(PreferenceValues newValues) { values = std::move(newValues); }

 private:
  PreferenceValues values;
};

}  // namespace varnok::engine
