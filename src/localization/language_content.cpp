/*
 * Loads the authored languages from their JSON files into one table of texts by key. LoadLanguages
 * reads the configuration, then English, then the other listed languages, with readTexts adding
 * each file to the same map. English has to come first because it fixes the set of keys that the
 * others are checked against. An error thrown on the way ends the load, so the caller never
 * receives partly filled content.
 */
#include "localization/language_content.h"

#include <algorithm>

#include "game/balancing/content_reader.h"

namespace com::varnokgames::loca {
namespace {

using varnok::balancing::ContentDocument;
using varnok::balancing::ContentError;
using varnok::balancing::RecordReader;

// The enumerator's name doubles as record and file name, so EN leads to languages/EN.json; a value
// without a name gives "?".
std::string nameOf(SupportedLanguages language) {
  return std::string(statemachine::EnumNameOf(EnumNames(language), static_cast<int32_t>(language)).value_or("?"));
}

std::filesystem::path fileOf(const std::filesystem::path& contentDir, const std::string& record) {
  return contentDir / "languages" / (record + ".json");
}

std::unique_ptr<ContentDocument> open(const std::filesystem::path& contentDir, const std::string& record) {
  const auto path = fileOf(contentDir, record);
  if (!std::filesystem::exists(path)) {
    throw ContentError("languages/" + record + ".json: missing");
  }
  return std::make_unique<ContentDocument>(path, "languages/" + record + ".json", record);
}

// Every key of one language's file; keys English lacks are refused (a misspelt key would never
// be shown). The key is the text's id.
void readTexts(const std::filesystem::path& contentDir, SupportedLanguages language,
               std::map<std::string, LocalizableTextProperty, std::less<>>& texts) {
  const std::string record = nameOf(language);
  const auto document = open(contentDir, record);
  RecordReader root = document->Root();
  for (const std::string& key : root.MemberNames()) {
    RecordReader member = root.Member(key);
    std::string text;
    varnok::balancing::Read(member, text);
    auto found = texts.find(key);
    if (found == texts.end()) {
      // Only English may add keys. A key that English has and this language lacks is no error;
      // that text simply gets no entry for the language.
      if (language != SupportedLanguages::EN) member.Fail("a key the English texts do not have");
      found = texts.emplace(key, LocalizableTextProperty{.id = key, .assetGuid = "languages/" + key}).first;
    }
    found->second.AddText(language, std::move(text));
  }
}

}  // namespace

LanguageContent LoadLanguages(const std::filesystem::path& contentDir) {
  LanguageContent content;
  {
    const auto document = open(contentDir, "LanguageConfig");
    RecordReader root = document->Root();
    root.ExpectObject();
    varnok::balancing::Field(root, "supportedLanguageList", content.config.supportedLanguageList);
    root.RejectUnknownMembers();
  }
  auto& languages = content.config.supportedLanguageList;
  // Checked before any text file is opened.
  if (std::find(languages.begin(), languages.end(), SupportedLanguages::EN) == languages.end()) {
    throw ContentError(
        "languages/LanguageConfig.json: supportedLanguageList: EN is missing (it is every text's fallback)");
  }
  // Each text collects its languages over several files, so it must stay changeable until the last
  // one is read; only then does it become a const asset.
  std::map<std::string, LocalizableTextProperty, std::less<>> texts;
  readTexts(contentDir, SupportedLanguages::EN, texts);
  for (const SupportedLanguages language : languages) {
    // English may stand anywhere in the list: with DE before EN it has still been read first, and
    // is skipped here.
    if (language != SupportedLanguages::EN) readTexts(contentDir, language, texts);
  }
  for (auto& [key, text] : texts) {
    // The shared pointer lets a caller keep a text after the content holding it has been replaced.
    content.texts.emplace(
        key, std::make_shared<const LocalizableTextPropertyAsset>(LocalizableTextPropertyAsset{std::move(text)}));
  }
  return content;
}

}  // namespace com::varnokgames::loca
