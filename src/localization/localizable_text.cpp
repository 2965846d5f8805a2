#include "localization/localizable_text.h"

#include <set>

#include "engine/core/logger.h"
#include "engine/scene/game_object.h"
#include "localization/language_manager.h"

namespace com::varnokgames::loca {
namespace {

// One pass over the text, so that a value which itself reads "##2##" stays as it is. Placeholders
// without a value, and any other "##", are left alone.
std::string replacePlaceholders(const std::string& text, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const bool placeholder = text.compare(at, 2, "##") == 0 && at + 5 <= text.size() && text[at + 2] >= '1' &&
                             text[at + 2] <= '4' && text.compare(at + 3, 2, "##") == 0;
    const auto index = placeholder ? static_cast<size_t>(text[at + 2] - '1') : values.size();
    if (index < values.size()) {
      out += values[index];
      at += 5;
    } else {
      out += text[at++];
    }
  }
  return out;
}

void noteMissing(std::string_view key) {
  static std::set<std::string, std::less<>> noted;
  if (noted.contains(key)) return;
  noted.emplace(key);
  varnok::Logger("LanguageManager").Warn("No text has the key " + std::string(key) + "; the key is shown instead.");
}

// The authored text of `key`, or a text that reads as the key in every language.
std::shared_ptr<const LocalizableTextPropertyAsset> lookUp(std::string_view key) {
  const auto* manager = LanguageManager::Instance();
  if (auto found = manager != nullptr ? manager->Find(key) : nullptr) return found;
  noteMissing(key);
  auto standIn = std::make_shared<LocalizableTextPropertyAsset>();
  standIn->text.id = std::string(key);
  standIn->text.AddText(SupportedLanguages::EN, std::string(key));
  return standIn;
}

}  // namespace

const std::string& LocalizableText::GetText(SupportedLanguages language) const {
  return property().GetText(language);
}

void LocalizableText::fill(CachedDataType kind, std::vector<std::string> values) {
  cachedData = kind;
  stringCache = std::move(values);
  const std::string text = replacePlaceholders(property().LocalizedText(), stringCache);
  if (auto* label = Object().Get<varnok::engine::Text>()) label->text = text;
}

void LocalizableText::SetText(int a) {
  fill(CachedDataType::int1, {std::to_string(a)});
  intCache = {a};
}
void LocalizableText::SetText(int a, int b) {
  intCache.clear();
  fill(CachedDataType::int2, {std::to_string(a), std::to_string(b)});
}
void LocalizableText::SetText(const std::string& a) {
  intCache.clear();
  fill(CachedDataType::string1, {a});
}
void LocalizableText::SetText(const std::string& a, const std::string& b) {
  intCache.clear();
  fill(CachedDataType::string2, {a, b});
}
void LocalizableText::SetText(const std::string& a, const std::string& b, const std::string& c) {
  intCache.clear();
  fill(CachedDataType::string3, {a, b, c});
}
void LocalizableText::SetText(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
  intCache.clear();
  fill(CachedDataType::string4, {a, b, c, d});
}

void LocalizableText::refill() {
  if (!Enabled()) return;
  // The remembered values are the strings every kind of call was turned into.
  fill(cachedData, stringCache);
}

void LocalizableText::Show(std::shared_ptr<const LocalizableTextPropertyAsset> asset) {
  textAssetRef = std::move(asset);
  intCache.clear();
  fill(CachedDataType::none, {});
}

void LocalizableText::OnCreate() {
  fill(CachedDataType::none, {});
  listenedTo = LanguageManager::Instance();
  if (listenedTo != nullptr) listener = listenedTo->LanguageChanged.Connect([this] { refill(); });
}

void LocalizableText::OnDestroy() {
  // A manager that has gone took its listeners with it.
  if (listenedTo != nullptr && listenedTo == LanguageManager::Instance())
    listenedTo->LanguageChanged.Disconnect(listener);
  listenedTo = nullptr;
}

LocalizableText& Localize(varnok::engine::Text& label, std::string_view key) {
  auto& object = label.Object();
  if (auto* existing = object.Get<LocalizableText>()) {
    // The same text again keeps the label as it is, so a view may localize on every refresh. The
    // content's texts carry their key as their id.
    const auto& shown = existing->textAssetRef;
    if (!existing->Enabled() || shown == nullptr || shown->Text().GetId() != key) existing->Show(lookUp(key));
    existing->SetEnabled(true);
    return *existing;
  }
  return object.Add<LocalizableText>(lookUp(key));
}

void ShowPlain(varnok::engine::Text& label, std::string text) {
  if (auto* localized = label.Object().Get<LocalizableText>()) localized->SetEnabled(false);
  label.text = std::move(text);
}

std::string Localized(std::string_view key) { return lookUp(key)->Text().LocalizedText(); }

std::string Format(std::string_view key, const std::vector<std::string>& values) {
  return replacePlaceholders(Localized(key), values);
}

}  // namespace com::varnokgames::loca
