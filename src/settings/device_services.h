// The language the boot sequence sets, a stand-in until the localised texts arrive.
#pragma once

#include <cstdint>

namespace varnok::settings {

enum class SupportedLanguages : int32_t { EN = 0 };

class ILanguage {
 public:
  virtual ~ILanguage() = default;
  virtual void SetLanguage(SupportedLanguages language) = 0;
};

class StandInLanguage final : public ILanguage {
 public:
  void SetLanguage(SupportedLanguages language) override { current = language; }
  SupportedLanguages current = SupportedLanguages::EN;
};

}  // namespace varnok::settings
