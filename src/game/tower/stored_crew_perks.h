// The crew perk sums of the ships as the stored crew gives them, for the running tower's
// modifiers.
#pragma once

#include "game/ships/earning_modifiers.h"

namespace varnok::game {

CrewPerkSums StoredCrewPerks();

}  // namespace varnok::game
