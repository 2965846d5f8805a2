/*
 * Keeps one table of facts per language and answers lookups from it by linear search. The enum
 * names are derived from the same table, so a language's name and codes are stated in one place.
 * Unknown input yields a fallback, not an error.
 */
#include "localization/supported_languages.h"

#include <cstdlib>

namespace com::varnokgames::loca {
namespace {

struct LanguageFacts {
  SupportedLanguages language;
  std::string_view name;
  std::string_view deviceCode;
  std::string_view nativeName;
};

constexpr std::array<LanguageFacts, 9> Facts{{
    {SupportedLanguages::EN, "EN", "en", "English"},
    {SupportedLanguages::DE, "DE", "de", "Deutsch"},
    {SupportedLanguages::FR, "FR", "fr", "Français"},
    {SupportedLanguages::IT, "IT", "it", "Italiano"},
    {SupportedLanguages::ES_ES, "ES_ES", "es", "Español"},
    {SupportedLanguages::RU, "RU", "ru", "Русский"},
    {SupportedLanguages::PT_BR, "PT_BR", "pt", "Português"},
    {SupportedLanguages::JA, "JA", "ja", "日本語"},
    {SupportedLanguages::KO, "KO", "ko", "한국어"},
}};

// Built at compile time; a further language needs the sizes of both arrays raised.
constexpr std::array<statemachine::EnumName, 9> Names = [] {
  std::array<statemachine::EnumName, 9> names{};
  for (size_t i = 0; i < Facts.size(); ++i) names[i] = {static_cast<int32_t>(Facts[i].language), Facts[i].name};
  return names;
}();

}  // namespace

std::span<const statemachine::EnumName> EnumNames(SupportedLanguages) {
  return Names;
}

std::string_view NativeName(SupportedLanguages language) {
  for (const auto& facts : Facts) {
    if (facts.language == language) return facts.nativeName;
  }
  return "?";
}

// Matching is case-sensitive: "pt_PT" is cut to "pt" and gives PT_BR, while "DE", "C" and an empty
// text match no row and give English.
SupportedLanguages FromDeviceLanguage(std::string_view deviceLanguage) {
  // "de", "de_DE.UTF-8", "de-AT": the code is what comes before the region or the encoding.
  const std::string_view code = deviceLanguage.substr(0, deviceLanguage.find_first_of("_-.@"));
  for (const auto& facts : Facts) {
    if (code == facts.deviceCode) return facts.language;
  }
  return SupportedLanguages::EN;
}

std::string_view DeviceLanguageFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to nothing counts as unset, so the next one is tried. The returned view
    // points into the environment's own storage.
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace com::varnokgames::loca
