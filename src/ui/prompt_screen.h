// PromptScreen: a panel with a title, a message and answer buttons, each closing with its
// ScreenResult. Runs without a player (headless, tests) take the first answer themselves once
// the screen has faded in.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/animated_screen.h"
#include "ui/menu_layer.h"
#include "ui/screen.h"
#include "ui/stateful_button.h"

namespace varnok::ui {

// The texts are keys of the content's languages.
struct PromptAnswer {
  std::string buttonId;
  std::string caption;
  ScreenResult result;
};

struct Prompt {
  std::string screenId;
  std::string title;
  std::string message;
  std::vector<PromptAnswer> answers;  // none: a notice that its pusher pops
};

class PromptScreen final : public AutoInitScreen<TypedScreenConfig<ScreenResult>> {
 public:
  explicit PromptScreen(bool answerByItself) : answerByItself(answerByItself) {}

  void OnShow(bool firstTime) override;
  void OnHide(bool lastTime) override;
  void FadeIn(std::function<void()> callback) override;

  std::vector<std::pair<StatefulButton*, ScreenResult>> answers;

 private:
  bool answerByItself;
  std::vector<int> connections;
};

// The template of `prompt`'s screen.
ScreenTemplate MakePromptTemplate(const Prompt& prompt, bool answerByItself);

}  // namespace varnok::ui
