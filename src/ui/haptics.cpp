/*
 * Forwards each feedback call to one motor pointer shared by the whole program; without a motor,
 * or with the switch off, the call does nothing.
 */
#include "ui/haptics.h"

namespace varnok::ui {
namespace {

engine::Vibration* motor = nullptr;
bool switchedOn = false;

}  // namespace

void Haptics::Configure(engine::Vibration* device, bool enabled) {
  motor = device;
  switchedOn = enabled;
}

bool Haptics::Enabled() { return motor != nullptr && switchedOn; }

void Haptics::LongTick() {
  if (Enabled()) motor->Vibrate();
}

void Haptics::Failure() {
  if (Enabled()) motor->Vibrate();
}

}  // namespace varnok::ui
