/*
 * Decides which language texts are shown in, remembers the choice in a device file and hands out
 * authored texts by key. Language resolves the choice on demand and caches it in currentLanguage;
 * SetLanguage replaces file and cache and then signals the listeners. SetContent only drops the
 * cache, so the next read checks the choice against the new list.
 */
#include "localization/language_manager.h"

#include <algorithm>

#include "engine/core/logger.h"

namespace com::varnokgames::loca {
namespace {

LanguageManager* instance = nullptr;

const varnok::Logger& log() {
  static const varnok::Logger logger("LanguageManager");
  return logger;
}

}  // namespace

LanguageManager::LanguageManager(varnok::engine::FileSystem& fileSystem, std::filesystem::path dataDirectory,
                                 std::string deviceLanguage, LanguageContent content)
    : fileSystem(fileSystem),
      file(std::move(dataDirectory) / FileName),
      deviceLanguage(std::move(deviceLanguage)),
      content(std::move(content)) {
  // A second manager built while the first is registered works on its own but is not reached
  // through Instance.
  if (instance == nullptr) instance = this;
}

LanguageManager::~LanguageManager() {
  // Only the registered manager clears the pointer, so destroying another one leaves the instance
  // in place.
  if (instance == this) instance = nullptr;
}

LanguageManager* LanguageManager::Instance() {
  return instance;
}

SupportedLanguages LanguageManager::Current() {
  return instance != nullptr ? instance->Language() : SupportedLanguages::EN;
}

void LanguageManager::SetContent(LanguageContent languages) {
  content = std::move(languages);
  // No signal is sent here, so listeners are not prompted to refresh by new content alone.
  currentLanguage.reset();
}

std::optional<SupportedLanguages> LanguageManager::fromFile() const {
  try {
    if (!fileSystem.Exists(file)) return std::nullopt;
    const auto bytes = fileSystem.ReadAll(file);
    // An empty file names no language (-1), which no build offers.
    return static_cast<SupportedLanguages>(bytes.empty() ? -1 : static_cast<int32_t>(bytes[0]));
  } catch (const varnok::engine::FileSystemError& e) {
    log().Warn(std::string("The language file cannot be read; the device's language applies: ") + e.what());
    return std::nullopt;
  }
}

std::optional<SupportedLanguages> LanguageManager::StoredLanguage() const {
  const auto stored = fromFile();
  const auto& offered = content.config.supportedLanguageList;
  // Unlike Language, this does not fall back to English, so a caller can tell a stored choice from
  // a detected language.
  if (!stored || std::find(offered.begin(), offered.end(), *stored) == offered.end()) return std::nullopt;
  return stored;
}

SupportedLanguages LanguageManager::Language() {
  if (!currentLanguage) {
    // The file wins over the device. If it names a language that is not offered, the result is
    // English, even when the device's own language is offered.
    SupportedLanguages language = fromFile().value_or(FromDeviceLanguage(deviceLanguage));
    const auto& offered = content.config.supportedLanguageList;
    if (std::find(offered.begin(), offered.end(), language) == offered.end()) language = SupportedLanguages::EN;
    currentLanguage = language;
  }
  return *currentLanguage;
}

void LanguageManager::SetLanguage(SupportedLanguages language) {
  try {
    // Only the first byte is the language's; whatever follows it stays.
    std::vector<uint8_t> bytes = fileSystem.Exists(file) ? fileSystem.ReadAll(file) : std::vector<uint8_t>{};
    // A missing or empty file needs one byte before index 0 can be written.
    if (bytes.empty()) bytes.resize(1);
    bytes[0] = static_cast<uint8_t>(language);
    fileSystem.WriteAtomic(file, bytes);
  } catch (const varnok::engine::FileSystemError& e) {
    log().Error(std::string("The language cannot be stored: ") + e.what());
  }
  // Set before the signal, because listeners such as LocalizableText read the language again while
  // it is being emitted. After a failed write the choice holds for this manager only until its
  // content is replaced, when the file is consulted again.
  currentLanguage = language;
  LanguageChanged.Emit();
}

std::shared_ptr<const LocalizableTextPropertyAsset> LanguageManager::Find(std::string_view key) const {
  // The map's transparent comparator allows the search by string_view without building a string.
  const auto found = content.texts.find(key);
  return found != content.texts.end() ? found->second : nullptr;
}

}  // namespace com::varnokgames::loca
