// Opening web links in the user's browser, with the check every opener applies first.
#pragma once

#include <string>
#include <string_view>

namespace varnok::engine {

// True for a non-empty http:// or https:// URL (scheme in any case) with something after the
// scheme and no control characters (C0, DEL, or C1 in UTF-8).
bool IsOpenableUrl(std::string_view url);

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // Refuses what IsOpenableUrl rejects with a warning; returns whether the URL was handed on.
  bool OpenUrl(const std::string& url);

 private:
  // Receives only checked URLs; returns false when the platform could not start the opener.
  virtual bool launch(const std::string& url) = 0;
};

}  // namespace varnok::engine
