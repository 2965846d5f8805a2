// The authored languages of the content directory:
//   languages/LanguageConfig.json  {"supportedLanguageList": ["EN", "DE"]}   (must exist)
//   languages/EN.json              {"Key": "text", ...}: every text, in English
//   languages/DE.json              the same keys (or some of them) for each further listed language
// A text may hold the placeholders "##1##" to "##4##", which the code fills in.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "localization/language_config.h"
#include "localization/localizable_text_property.h"

namespace com::varnokgames::loca {

struct LanguageContent {
  LanguageConfig config;
  // Each key's text in every language it is written in.
  std::map<std::string, std::shared_ptr<const LocalizableTextPropertyAsset>, std::less<>> texts;
};

// Throws varnok::balancing::ContentError naming the file and the problem: a missing config or
// English file, a listed language without its file, a text that is not a string, or a key that
// English does not have.
LanguageContent LoadLanguages(const std::filesystem::path& contentDir);

}  // namespace com::varnokgames::loca
