/*
 * Keeps typed preferences in a map, where each key holds one int, float or string; the getters
 * share one lookup that never inserts a key.
 */
#include "engine/platform/memory_preferences.h"

namespace varnok::engine {
namespace {

template <class T>
T lookup(const PreferenceValues& values, const std::string& key, T fallback) {
  const auto it = values.find(key);
  if (it == values.end()) return fallback;
  // The stored type must match exactly, with no conversion: after SetInt stores 3, GetFloat for
  // that key returns its fallback.
  const T* value = std::get_if<T>(&it->second);
  return value != nullptr ? *value : fallback;
}

}  // namespace

int MemoryPreferences::GetInt(const std::string& key, int fallback) const {
  return lookup(values, key, fallback);
}

float MemoryPreferences::GetFloat(const std::string& key, float fallback) const {
  return lookup(values, key, fallback);
}

std::string MemoryPreferences::GetString(const std::string& key,
                                         const std::string& fallback) const {
  return lookup(values, key, fallback);
}

// Setting an existing key replaces its type as well as its value, so the last setter decides which
// getter finds it.
void MemoryPreferences::SetInt(const std::string& key, int value) { values[key] = value; }
void MemoryPreferences::SetFloat(const std::string& key, float value) { values[key] = value; }
void MemoryPreferences::SetString(const std::string& key, const std::string& value) {
  values[key] = value;
}

bool MemoryPreferences::Has(const std::string& key) const { return values.contains(key); }
void MemoryPreferences::Delete(const std::string& key) { values.erase(key); }

}  // namespace varnok::engine
