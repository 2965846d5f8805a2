// The VIP status of the running scene: it keeps the VIP boost in step with the status and its
// expiry, deposits the daily reward when the scene starts, every time the status or the expiry
// changes, and when the application comes back from the background, and tells the views when
// the status flips.
#pragma once

#include "engine/core/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "game/boosts/global_boost_manager.h"
#include "game/vip/vip_record.h"
#include "savegame/game_state.h"
#include "statemachine/condition_list.h"
#include "util/date_time.h"

namespace varnok::game {

class VipContext final : public engine::Component, public engine::InstanceSlot<VipContext> {
 public:
  VipContext(Tamsel::SaveGame::IGameState& state, const VipRecord& record,
             const com::varnokgames::statemachine::conditions::ConditionList& unlockCondition,
             boosts::GlobalBoostManager& boosts)
      : state(state), record(record), unlockCondition(unlockCondition), boosts(boosts) {}

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnAppPause(bool paused) override;
  void OnDestroy() override;

  // VIP now: the unlock condition holds and a current period has begun.
  bool GetVipMemberStatus() const;
  // The VIP stretch as offsets from `t`, for the offline simulation.
  ShipBoostTable GetShipBoostTables(DateTime t) const { return game::GetShipBoostTables(record, t); }

  engine::Signal<bool> VipStatusChanged;

 private:
  void reconcileBoost();
  void updateDeposits();

  Tamsel::SaveGame::IGameState& state;
  const VipRecord& record;
  const com::varnokgames::statemachine::conditions::ConditionList& unlockCondition;
  boosts::GlobalBoostManager& boosts;
  bool cachedVipStatus = false;
  DateTime cachedVipExpireDate;
};

}  // namespace varnok::game
