// The interface ids on screen, for people writing scripts and tutorials: every registered element
// with its id, its widget path, whether it is visible and, for buttons, whether a tap would act.
#pragma once

#include <string>
#include <vector>

namespace varnok::tutorial {

struct InterfaceIdEntry {
  std::string id;
  // Object names from the root down, "/"-separated, as the script's tap takes them.
  std::string path;
  bool visible = false;
  // A button that acts on a tap now: active, interactable, in its enabled state and not refused
  // by the tutorial's blocking. Elements that are not buttons are never enabled.
  bool enabled = false;
  bool isButton = false;
};

// Elements with an empty id are left out: nothing can name them.
std::vector<InterfaceIdEntry> ListInterfaceIds();
// One line per entry: id, path, "visible" or "hidden", and "enabled", "disabled" or "-" (not a
// button), separated by tabs.
std::string FormatInterfaceIds(const std::vector<InterfaceIdEntry>& entries);
// Writes FormatInterfaceIds(ListInterfaceIds()) to `path`; throws std::runtime_error naming the
// file when it cannot be written.
void WriteInterfaceIds(const std::string& path);

}  // namespace varnok::tutorial
