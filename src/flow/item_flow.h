// The player's ways with items in the tower: using one (a boost item starts or lengthens its
// boost; a credit pack pays its credits, which fly to the credits display), and the shop's item
// sections with the dialogs of a purchase and the offer to use a bought item at once.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "savegame/item_types.h"
#include "ui/inventory/item_configs.h"

namespace varnok::game {

struct GameServices;

// Each uses one item held and answers whether it did. The credit pack pays `amount`; its credits
// fly from `from` (screen pixels) to the credits display.
bool UseBoostItem(GameServices& services, balancing::ItemTypes item);
bool UseInstantCreditsItem(GameServices& services, const ui::ItemConfig& item, double amount, engine::Vec2 from);

// Opens the shop's item sections on the menu layer. `incomePerSecond` is the income of all towers
// that credit packs and instant credits pay from; `closed` runs once when the shop closes.
void OpenItemShop(GameServices& services, std::function<double()> incomePerSecond, std::function<void()> closed);

}  // namespace varnok::game
