/*
 * Builds a prompt from data and turns a click on one of its buttons into the result given to the
 * config's closed callback. The template's builder fills answers before the first OnShow connects
 * to them, and the last OnHide disconnects them again.
 */
#include "ui/prompt_screen.h"

#include "engine/scene/world.h"
#include "ui/screen_kit.h"

namespace varnok::ui {

void PromptScreen::OnShow(bool firstTime) {
  if (!firstTime) return;
  for (auto& [button, result] : answers) {
    const ScreenResult answer = result;
    connections.push_back(button->Clicked.Connect([this, answer](StatefulButton&) {
      if (config) config->CallClosedCallback(answer);
    }));
  }
}

void PromptScreen::OnHide(bool lastTime) {
  if (!lastTime) return;
  // Ids were pushed in the order of answers, so index i pairs each id with its button; answers
  // must not be reordered or shortened while connected.
  for (size_t i = 0; i < connections.size(); ++i) answers[i].first->Clicked.Disconnect(connections[i]);
  connections.clear();
}

void PromptScreen::FadeIn(std::function<void()> callback) {
  AutoInitScreen::FadeIn([this, callback = std::move(callback)] {
    callback();
    // The caller's callback goes first, so the push has completed before the click asks to close.
    if (answerByItself && !answers.empty()) answers.front().first->InjectClick();
  });
}

ScreenTemplate MakePromptTemplate(const Prompt& prompt, bool answerByItself) {
  return {prompt.screenId, prompt.screenId, [prompt, answerByItself](engine::GameObject& root) -> IScreen& {
            auto& screen = root.Add<PromptScreen>(answerByItself);
            kit::MakeFadingRoot(root, screen);
            // Two answers give a panel 300 + 140 = 440 high, so top is -220 and the buttons sit at
            // y = 115 and 185.
            const float buttonsHeight = 70.0f * static_cast<float>(prompt.answers.size());
            auto& panel = kit::AddPanel(root, "Content", {0, 0}, {460, 300 + buttonsHeight});
            const float top = -(300 + buttonsHeight) / 2;
            kit::AddLocalizedLabel(panel, "Title", prompt.title, {0, top + 50}, {420, 50}, 28);
            kit::AddLocalizedLabel(panel, "Message", prompt.message, {0, top + 170}, {420, 170}, 20);
            float y = top + 300 + 35;
            bool first = true;
            for (const auto& answer : prompt.answers) {
              auto& button =
                  kit::AddLocalizedButton(panel, answer.buttonId, answer.caption, {0, y}, {380, 56}, first);
              screen.answers.emplace_back(&button, answer.result);
              y += 70;
              first = false;
            }
            return screen;
          }};
}

}  // namespace varnok::ui
