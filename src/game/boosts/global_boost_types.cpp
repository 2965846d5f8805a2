/*
 * Holds the fixed facts about boosts in two switches: one gives a boost type its factor, effect
 * and class, the other gives an item the boost it starts. The type queries each look up one entry
 * and read a field from it, so they cannot disagree about a type. A new type needs a case here and
 * a place in `KnownGlobalBoostTypes`, which the managers loop over.
 */
#include "game/boosts/global_boost_types.h"

namespace varnok::boosts {
namespace {

// A type holds a single class value, so membership in two classes needs a value of its own, which
// both IsAdBoost and IsBonusBoost accept.
enum class BoostClass { None, Ad, Item, Bonus, AdAndBonus };

struct TypeEntry {
  float factor;
  GlobalBoostEffect effect;
  BoostClass boostClass;
};

TypeEntry entryOf(GlobalBoostTypes type) {
  using T = GlobalBoostTypes;
  using E = GlobalBoostEffect;
  switch (type) {
    case T::Boost_x2_Ad: return {2, E::Credits, BoostClass::Ad};
    case T::Boost_x2_Item: return {2, E::Credits, BoostClass::Item};
    case T::Boost_x5_Item: return {5, E::Credits, BoostClass::Item};
    case T::Boost_x10_Item: return {10, E::Credits, BoostClass::Item};
    case T::Boost_x100_Item: return {100, E::Credits, BoostClass::Item};
    case T::Boost_x2_Vip_Ad: return {2, E::Credits, BoostClass::Ad};
    case T::Boost_x2_No_Ads: return {2, E::Credits, BoostClass::Ad};
    // The one negative factor in the table, so code that sums or compares factors cannot assume
    // they are at least 0.
    case T::Boost_20_Speed_BonusAd: return {-0.2F, E::ShipSpeed, BoostClass::Bonus};
    case T::Boost_x5_Credits_BonusAd: return {5, E::Credits, BoostClass::Bonus};
    case T::Boost_VipShip_BonusAd: return {2, E::VipShip, BoostClass::AdAndBonus};
    // The effect `Unknown` matches none of the three effect managers, so such a type adds nothing
    // to their sums.
    default: return {0, E::Unknown, BoostClass::None};
  }
}

}  // namespace

bool GlobalBoostTypesExtension::IsAdBoost(GlobalBoostTypes type) {
  const BoostClass c = entryOf(type).boostClass;
  return c == BoostClass::Ad || c == BoostClass::AdAndBonus;
}

bool GlobalBoostTypesExtension::IsBonusBoost(GlobalBoostTypes type) {
  const BoostClass c = entryOf(type).boostClass;
  return c == BoostClass::Bonus || c == BoostClass::AdAndBonus;
}

bool GlobalBoostTypesExtension::IsItemBoost(GlobalBoostTypes type) {
  return entryOf(type).boostClass == BoostClass::Item;
}

float GlobalBoostTypesExtension::GetBoostFactor(GlobalBoostTypes type) {
  return entryOf(type).factor;
}

GlobalBoostEffect GlobalBoostTypesExtension::GetBoostEffect(GlobalBoostTypes type) {
  return entryOf(type).effect;
}

bool GlobalBoostTypesExtension::IsPremiumBoost(GlobalBoostTypes type) {
  // True for each type in the table, so it does not say that a boost is permanent;
  // GetMatchingPremiumBoostType decides that.
  return entryOf(type).effect != GlobalBoostEffect::Unknown;
}

PremiumBoostTypes GlobalBoostTypesExtension::GetMatchingPremiumBoostType(GlobalBoostTypes type) {
  return type == GlobalBoostTypes::Boost_x2_No_Ads ? PremiumBoostTypes::NoAds
                                                   : PremiumBoostTypes::None;
}

BoostItem BoostItemHelper::GetBoost(balancing::ItemTypes item) {
  using I = balancing::ItemTypes;
  using T = GlobalBoostTypes;
  constexpr double hour = 3600;
  switch (item) {
    case I::Boost_x2_1h: return {T::Boost_x2_Item, TimeSpan::FromSeconds(hour)};
    // Both x2 items start the same type, so they share one stored entry: using this one while a
    // fresh 1 h boost runs gives 13 hours. Items of different types run side by side.
    case I::Boost_x2_12h: return {T::Boost_x2_Item, TimeSpan::FromSeconds(12 * hour)};
    case I::Boost_x5_7d: return {T::Boost_x5_Item, TimeSpan::FromSeconds(7 * 24 * hour)};
    case I::Boost_x10_2h: return {T::Boost_x10_Item, TimeSpan::FromSeconds(2 * hour)};
    case I::Boost_x10_12h: return {T::Boost_x10_Item, TimeSpan::FromSeconds(12 * hour)};
    case I::Boost_x100_30m: return {T::Boost_x100_Item, TimeSpan::FromSeconds(hour / 2)};
    // The empty result has a zero duration and the type `Unknown`, which ActivateBoostItem takes
    // as the sign to do nothing.
    default: return {};
  }
}

}  // namespace varnok::boosts
