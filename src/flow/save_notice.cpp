/*
 * Polls the save game and acts only when its failing state differs from the one last handled,
 * which `shown` holds, so a lasting failure pushes the panel once.
 */
#include "flow/save_notice.h"

#include "engine/core/logger.h"
#include "flow/game_services.h"
#include "savegame/save_game.h"
#include "ui/screen_controller.h"

namespace varnok::game {
namespace {

const Logger log("SaveNotice");

}  // namespace

SaveNotice::SaveNotice(GameServices& services) : services(services) {}

ui::Prompt NotSavedPrompt() {
  return {SaveNotice::ScreenId, "Prompt.NotSaved.Title", "Prompt.NotSaved.Message", {}};
}

void SaveNotice::OnUpdate() {
  const auto& saveGame = services.saveGame;
  // A missing or uninitialized save game counts as not failing.
  const bool failing = saveGame && saveGame->IsInitialized() && saveGame->IsSaveFailing();
  if (failing == shown) return;
  auto* effects = ui::ScreenController::UiFxInstance();
  // `shown` is left unchanged here, so the next update tries again until the effects layer exists.
  if (effects == nullptr) return;
  if (failing) {
    effects->PushScreen(ui::MakePromptTemplate(NotSavedPrompt(), false));
    log.Warn("Showing the not-saved notice.");
  } else {
    if (effects->GetCurrentScreenId() == ScreenId) effects->PopTopScreen();
    log.Info("The game is saved again; the notice is gone.");
  }
  shown = failing;
}

}  // namespace varnok::game
