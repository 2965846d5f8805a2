// LocalizableTextProperty: one authored text in every language it has been written in, indexed by
// the language's value, with English standing in for a language it lacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "localization/supported_languages.h"

namespace com::varnokgames::loca {

struct LocalizableTextProperty {
  std::string id;         // a GUID in its 36-character text form
  std::string assetGuid;  // the asset that owns the text
  bool DontExport = false;
  std::vector<std::string> Texts;  // may be shorter than the list of languages
  int32_t DataVersion = 0;

  // The text as written in `language`; empty when it is not.
  const std::string& GetText(SupportedLanguages language) const;
  // The text in the current language, or in English when it is empty there.
  const std::string& LocalizedText() const;
  const std::string& GetId() const { return id; }

  // Authoring: a text that moved to another asset gets a new id; a text without one gets one.
  // True when the id changed.
  bool EnsureId(const std::string& ownerGuid);
  bool RegenerateId(const std::string& ownerGuid);
  void AddText(SupportedLanguages language, std::string text);
};

// An authored asset holding a single text.
struct LocalizableTextPropertyAsset {
  LocalizableTextProperty text;
  const LocalizableTextProperty& Text() const { return text; }
};

}  // namespace com::varnokgames::loca
