// LanguageConfig: the languages this build offers, authored as "LanguageConfig" in the content.
#pragma once

#include <vector>

#include "localization/supported_languages.h"

namespace com::varnokgames::loca {

struct LanguageConfig {
  std::vector<SupportedLanguages> supportedLanguageList{SupportedLanguages::EN};
};

}  // namespace com::varnokgames::loca
