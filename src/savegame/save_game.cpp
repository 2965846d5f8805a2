/*
 * Connects the game to the database context: reads come from its partitions, and each change is
 * wrapped in a transaction and handed to it. The "Applied" line is written after the context
 * returns, so a transaction that throws leaves no such line. Initialize starts the asynchronous
 * opening.
 */
#include "savegame/save_game.h"

#include <sstream>

#include "engine/async/task.h"
#include "engine/core/logger.h"
#include "engine/core/type_name.h"
#include "savegame/bookkeeping_transactions.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"

namespace Tamsel::SaveGame {
namespace {

const varnok::Logger log("GameDB");

std::string seconds(varnok::TimeSpan span) {
  std::ostringstream text;
  text << span.TotalSeconds();
  return text.str();
}

}  // namespace

GameDBSaveGame::GameDBSaveGame(varnok::engine::FileSystem& files, std::filesystem::path directory,
                               SaveGameSchema schema)
    : schema(std::move(schema)),
      context(std::make_unique<varnok::gamedb::GameDBContext>(files, std::move(directory))) {}

varnok::engine::Future<> GameDBSaveGame::Initialize() {
  // The types come from the member, so a retry after a failure passes the same registry.
  return varnok::engine::Start(context->Initialize(schema.types));
}

StatisticsView GameDBSaveGame::Statistics() const {
  const auto& statistics = context->Read<DB::Statistics>();
  // The view holds its own values, so it stays usable after later transactions. A missing
  // identifier becomes an empty string.
  return StatisticsView{static_cast<int64_t>(statistics.v.Version()),
                        statistics.meta.VKID().value_or(""), statistics.sessions.SessionStart()};
}

void GameDBSaveGame::ApplyVarnokId(const std::string& vkid) {
  auto transaction = std::make_shared<Transactions::VarnokIdTransaction>(vkid);
  context->ApplyTransaction(transaction);
  log.Info("Applied VarnokIdTransaction vkid=" + vkid);
}

void GameDBSaveGame::ApplySessionStart(varnok::DateTime time) {
  auto transaction = std::make_shared<Transactions::SessionStartTransaction>(time);
  context->ApplyTransaction(transaction);
  log.Info("Applied SessionStartTransaction");
}

void GameDBSaveGame::ApplySessionEnd(varnok::DateTime time, varnok::TimeSpan playTime,
                                     double creditsBalance) {
  // The transaction takes the balance first, unlike this method's parameters.
  auto transaction =
      std::make_shared<Transactions::SessionEndTransaction>(creditsBalance, time, playTime);
  context->ApplyTransaction(transaction);
  log.Info("Applied SessionEndTransaction playTime=" + seconds(playTime) + "s");
}

void GameDBSaveGame::ApplyTransaction(std::shared_ptr<varnok::gamedb::GameDBTransaction> transaction) {
  // The pointer is passed without moving it, since the log line below still needs the object for
  // its type name.
  context->ApplyTransaction(transaction);
  log.Info("Applied " + varnok::engine::ShortTypeName(typeid(*transaction)));
}

}  // namespace Tamsel::SaveGame
