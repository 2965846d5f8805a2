// The languages texts are authored in. A language's value is its byte in the language file and
// its index into an authored text's per-language texts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "statemachine/enum_name.h"

namespace com::varnokgames::loca {

enum class SupportedLanguages : int32_t {
  EN = 0,
  DE = 1,
  FR = 2,
  IT = 3,
  ES_ES = 4,
  RU = 5,
  PT_BR = 6,
  JA = 7,
  KO = 8
};

std::span<const statemachine::EnumName> EnumNames(SupportedLanguages);

// The language's own name, as the selection screen shows it ("Deutsch").
std::string_view NativeName(SupportedLanguages language);

// The device's language, given as its ISO 639-1 code ("de") or a locale ("de_DE.UTF-8"): the nine
// languages above by their codes, and English for every other one.
SupportedLanguages FromDeviceLanguage(std::string_view deviceLanguage);

// The device's language from the process environment (LC_ALL, LC_MESSAGES, LANG, the first one
// set); empty when none is.
std::string_view DeviceLanguageFromEnvironment();

}  // namespace com::varnokgames::loca
