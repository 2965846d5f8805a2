/*
 * Takes a random GUID text from the engine and converts its letters to upper case, leaving digits
 * and dashes unchanged.
 */
#include "statemachine/guid.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/crypto.h"

namespace com::varnokgames::statemachine {

std::string NewGuidText() {
  std::string text = varnok::engine::NewGuidText();
  // The unsigned char parameter keeps the argument in the range toupper accepts.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace com::varnokgames::statemachine
