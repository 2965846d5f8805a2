// LocalizableText: fills the label on its object with an authored text in the current language,
// with "##1##" to "##4##" replaced by the values of the last SetText, and fills it again when the
// language changes (unless it is disabled, which leaves the label to its owner).
//
//   loca::Localize(label, "Floor.Upgrade");              // a fixed text
//   loca::Localize(label, "Floor.Level").SetText(12);    // "Level ##1##" -> "Level 12"
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/text.h"
#include "localization/localizable_text_property.h"

namespace com::varnokgames::loca {

class LanguageManager;

enum class CachedDataType { none = 0, int1 = 1, int2 = 2, string1 = 3, string2 = 4, string3 = 5, string4 = 6 };

class LocalizableText final : public varnok::engine::Component {
 public:
  LocalizableText() = default;
  explicit LocalizableText(std::shared_ptr<const LocalizableTextPropertyAsset> asset)
      : textAssetRef(std::move(asset)) {}
  explicit LocalizableText(LocalizableTextProperty text) : Text(std::move(text)) {}

  // When set, its text takes precedence over Text.
  std::shared_ptr<const LocalizableTextPropertyAsset> textAssetRef;
  LocalizableTextProperty Text;

  // The authored text in `language`, without falling back to English.
  const std::string& GetText(SupportedLanguages language) const;

  void SetText(int a);
  void SetText(int a, int b);
  void SetText(const std::string& a);
  void SetText(const std::string& a, const std::string& b);
  void SetText(const std::string& a, const std::string& b, const std::string& c);
  void SetText(const std::string& a, const std::string& b, const std::string& c, const std::string& d);

  // Another authored text from now on, its placeholders as authored.
  void Show(std::shared_ptr<const LocalizableTextPropertyAsset> asset);

  CachedDataType CachedData() const { return cachedData; }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  const LocalizableTextProperty& property() const { return textAssetRef ? textAssetRef->Text() : Text; }
  void fill(CachedDataType kind, std::vector<std::string> values);
  void refill();

  CachedDataType cachedData = CachedDataType::none;
  std::vector<int> intCache;
  std::vector<std::string> stringCache;
  LanguageManager* listenedTo = nullptr;
  int listener = 0;
};

// Puts the text of `key` into `label` from now on and returns the component that keeps it there;
// asked again for the key it shows, it changes nothing (the values of the last SetText stay). A key
// the content lacks shows the key itself, and is logged once.
LocalizableText& Localize(varnok::engine::Text& label, std::string_view key);

// The text of `key` in the current language with "##1##" to "##4##" replaced by `values`, once,
// for texts composed in code again whenever they are shown.
std::string Format(std::string_view key, const std::vector<std::string>& values);

// Shows `text` as it is (a number, a name, nothing); the label follows the language again once it
// is localized again.
void ShowPlain(varnok::engine::Text& label, std::string text);

// The text of `key` in the current language once, for texts composed in code; the key itself when
// the content lacks it. Prefer Localize for labels: it follows a change of language.
std::string Localized(std::string_view key);

}  // namespace com::varnokgames::loca
