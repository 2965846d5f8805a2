/*
 * Picks one text per language by using the language's value as an index into Texts, and keeps the
 * text's id tied to its owning asset. GetText returns references into Texts, so a later AddText
 * can invalidate them.
 */
#include "localization/localizable_text_property.h"

#include "localization/language_manager.h"
#include "statemachine/guid.h"

namespace com::varnokgames::loca {
namespace {

// Gives GetText something to refer to that outlives the call when the index is past the end.
const std::string Empty;

}  // namespace

const std::string& LocalizableTextProperty::GetText(SupportedLanguages language) const {
  const auto index = static_cast<size_t>(language);
  return index < Texts.size() ? Texts[index] : Empty;
}

const std::string& LocalizableTextProperty::LocalizedText() const {
  const SupportedLanguages language = LanguageManager::Current();
  const std::string& text = GetText(language);
  if (text.empty() && language != SupportedLanguages::EN) return GetText(SupportedLanguages::EN);
  return text;
}

bool LocalizableTextProperty::EnsureId(const std::string& ownerGuid) {
  if (ownerGuid != assetGuid) {
    // The emptied id makes the check below issue a new one.
    id.clear();
    assetGuid = ownerGuid;
  }
  if (!id.empty()) return false;
  id = statemachine::NewGuidText();
  return true;
}

bool LocalizableTextProperty::RegenerateId(const std::string& ownerGuid) {
  assetGuid = ownerGuid;
  id = statemachine::NewGuidText();
  return true;
}

void LocalizableTextProperty::AddText(SupportedLanguages language, std::string text) {
  const auto index = static_cast<size_t>(language);
  // Adding JA (7) to two texts grows the list to 8; entries 2 to 6 stay empty and fall back to
  // English.
  if (Texts.size() <= index) Texts.resize(index + 1);
  Texts[index] = std::move(text);
}

}  // namespace com::varnokgames::loca
