// The shop's energy section, standing in for the shop screen until it exists: one entry per
// authored energy product; an entry asks for confirmation, or names the ZuvizUvov missing, and
// a confirmed purchase books the energy.
#pragma once

#include <functional>
#include <string>

namespace varnok::game {

struct GameServices;

// The energy the display shows: whole energy against the cap and, below it, the time to the next.
std::string EnergyDisplayText(GameServices& services);

// Opens the energy section on the menu layer; `closed` runs once when the player closes it.
void OpenEnergyShop(GameServices& services, std::function<void()> closed);

}  // namespace varnok::game
