#include "savegame/save_game.h"

#include <sstream>

#include "engine/core/logger.h"

namespace Tamsel::SaveGame {
namespace {

const varnok::Logger log("GameDB");

std::string seconds(varnok::TimeSpan span) {
  std::ostringstream text;
  text << span.TotalSeconds();
  return text.str();
}

}  // namespace

varnok::engine::Future<> StandInSaveGame::Initialize() {
  initialized = true;
  return varnok::engine::CompletedFuture();
}

void StandInSaveGame::ApplyInitGame(const InitGame& record) {
  ++statistics.version;
  log.Info("Applied InitGameTransaction installVersion=" + record.installVersion +
           " platform=" + record.platform);
}

void StandInSaveGame::ApplyVarnokId(const std::string& vkid) {
  statistics.vkid = vkid;
  ++statistics.version;
  log.Info("Applied VarnokIdTransaction vkid=" + vkid);
}

void StandInSaveGame::ApplySessionStart(varnok::DateTime time) {
  statistics.sessionStart = time;
  ++statistics.version;
  log.Info("Applied SessionStartTransaction");
}

void StandInSaveGame::ApplySessionEnd(varnok::DateTime, varnok::TimeSpan playTime,
                                      double creditsBalance) {
  credits = creditsBalance;
  ++statistics.version;
  log.Info("Applied SessionEndTransaction playTime=" + seconds(playTime) + "s");
}

}  // namespace Tamsel::SaveGame
