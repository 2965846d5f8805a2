// The device's persistent key-value preference store (not part of the save game).
#pragma once

#include <string>

namespace varnok::engine {

// A key holds one value of one type; reading it as another type gives the fallback. Changes are
// kept in memory until Save (the engine also saves at shutdown).
class Preferences {
 public:
  virtual ~Preferences() = default;

  virtual int GetInt(const std::string& key, int fallback) const = 0;
  virtual float GetFloat(const std::string& key, float fallback) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& fallback) const = 0;

  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;

  virtual bool Has(const std::string& key) const = 0;
  virtual void Delete(const std::string& key) = 0;
  virtual void Save() = 0;
};

}  // namespace varnok::engine
