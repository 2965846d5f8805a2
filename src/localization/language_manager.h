// LanguageManager: the language texts are shown in, kept for the process and in the device file
// "lang.dat" (its first byte), and the authored texts by key. The one the game makes is the
// process's instance, which LocalizableText and LocalizableTextProperty read.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.h"
#include "engine/platform/file_system.h"
#include "localization/language_content.h"

namespace com::varnokgames::loca {

class LanguageManager {
 public:
  static constexpr const char* FileName = "lang.dat";

  // `deviceLanguage` as FromDeviceLanguage reads it. Becomes the instance when there is none.
  LanguageManager(varnok::engine::FileSystem& fileSystem, std::filesystem::path dataDirectory,
                  std::string deviceLanguage, LanguageContent content = {});
  ~LanguageManager();
  LanguageManager(const LanguageManager&) = delete;
  LanguageManager& operator=(const LanguageManager&) = delete;

  static LanguageManager* Instance();
  // The instance's language; English without an instance.
  static SupportedLanguages Current();

  // Replaces the configured languages and texts; the language is detected again on its next read.
  void SetContent(LanguageContent languages);

  // Detected on the first read: the device's language, or the file's when there is one, and
  // English when the build does not offer it.
  SupportedLanguages Language();
  bool LanguageDetected() const { return currentLanguage.has_value(); }
  // Stores the language as the file's first byte and tells the listeners. A file that cannot be
  // written is logged; the language changes all the same.
  void SetLanguage(SupportedLanguages language);
  std::vector<SupportedLanguages> SupportedLanguageList() const { return content.config.supportedLanguageList; }
  // The language the player chose, as the file holds it; none before the first choice, when the
  // file cannot be read or when the build no longer offers that language.
  std::optional<SupportedLanguages> StoredLanguage() const;

  // The authored text of `key`, or null when the content has none.
  std::shared_ptr<const LocalizableTextPropertyAsset> Find(std::string_view key) const;

  varnok::engine::Signal<> LanguageChanged;

 private:
  std::optional<SupportedLanguages> fromFile() const;

  varnok::engine::FileSystem& fileSystem;
  std::filesystem::path file;
  std::string deviceLanguage;
  LanguageContent content;
  std::optional<SupportedLanguages> currentLanguage;
};

}  // namespace com::varnokgames::loca
