#include "game/vip/context/vip_context.h"

#include <exception>
#include <string>

#include "core/time_manager.h"
#include "engine/core/logger.h"
#include "engine/core/time_zone.h"
#include "game/vip/vip_rewards.h"

namespace varnok::game {
namespace {

const Logger log("VipContext");

}  // namespace

void VipContext::OnCreate() {
  if (!ClaimInstance(*this)) log.Error("Found duplicate VipContext.");
}

void VipContext::OnDestroy() { ReleaseInstance(*this); }

bool VipContext::GetVipMemberStatus() const {
  return game::GetVipMemberStatus(record, TimeManager::UtcNow(), unlockCondition.Evaluate());
}

void VipContext::OnStart() {
  // First with the cached values at their defaults, which tidies a VIP boost left from an earlier
  // status, then with the status as it is.
  reconcileBoost();
  updateDeposits();
  cachedVipStatus = GetVipMemberStatus();
  cachedVipExpireDate = record.VipExpiry(TimeManager::UtcNow());
  reconcileBoost();
  updateDeposits();
}

void VipContext::OnUpdate() {
  const bool status = GetVipMemberStatus();
  if (status != cachedVipStatus) {
    cachedVipStatus = status;
    reconcileBoost();
    updateDeposits();
    VipStatusChanged.Emit(status);
  }
  const DateTime expiry = record.VipExpiry(TimeManager::UtcNow());
  if (expiry != cachedVipExpireDate) {
    cachedVipExpireDate = expiry;
    reconcileBoost();
    updateDeposits();
  }
}

void VipContext::OnAppPause(bool paused) {
  if (!paused) updateDeposits();
}

// A failing transaction costs this one step, not the scene: it is logged and tried again at the
// next change.
void VipContext::reconcileBoost() {
  try {
    if (!ReconcileVipBoost(state, cachedVipStatus, cachedVipExpireDate, TimeManager::UtcNow()))
      return;
    boosts.SetDirty();
    if (cachedVipStatus) log.Info("VIP boost runs until " + FormatDateTime(cachedVipExpireDate));
  } catch (const std::exception& e) {
    log.Error(std::string("VIP boost not reconciled: ") + e.what());
  }
}

void VipContext::updateDeposits() {
  try {
    const DepositUpdate update =
        UpdateVipDeposits(state, record, TimeManager::UtcNow(), engine::CurrentTimeZone());
    if (update.checkInFuture) log.Warn("Last reward is in future!");
    if (update.deposited > 0)
      log.Info("Deposited " + std::to_string(update.deposited) + " ZuvizUvov for " + record.id);
  } catch (const std::exception& e) {
    log.Error(std::string("VIP deposits not updated: ") + e.what());
  }
}

}  // namespace varnok::game
