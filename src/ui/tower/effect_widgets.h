// The small widgets the tower's views animate with: the two progress bars (the milestone bar of a
// floor, the level bar of the top bar), the rising credits text, the parallax layer of the
// background, and scrolling with the arrow keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object_pool.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "ui/live_ref.h"
#include "util/easing.h"

namespace varnok::ui {

// The share of the bar each band fills, 0 ... 1.
struct ProgressBands {
  float main = 0;
  float increment = 0;
  bool operator==(const ProgressBands&) const = default;
};

// A bar with a main band up to the value and a lighter band up to the value plus an increment,
// within min ... max. An empty range (max at or below min) fills both bands.
class DetailedProgressBar final : public engine::Component {
 public:
  LiveRef<engine::UiRect> mainMask;
  LiveRef<engine::UiRect> incrementMask;
  float width = 100;  // canvas units of a full band

  static ProgressBands Bands(float value, float min, float max, float increment);
  void SetBounds(float min, float max, float increment);
  void SetValue(float value);
  const ProgressBands& Shown() const { return shown; }

 private:
  void apply();

  float min = 0;
  float max = 1;
  float increment = 0;
  float value = 0;
  ProgressBands shown;
};

// A bar whose fill is width x progress; an animated change eases from the shown value to the new
// one and takes the new value over when the easing ends.
class SimpleProgressBar final : public engine::Component {
 public:
  LiveRef<engine::UiRect> mask;
  float width = 100;
  float duration = 0.4f;
  Easing curve = Easing::OutCubic;

  void SetProgress(float progress, bool animated);
  float Shown() const { return shown; }

  void OnUpdate() override;

 private:
  void apply();

  float shown = 0;
  std::optional<ValueEasing> easing;
  float target = 0;
};

// The credits text of a delivery, pooled: PlayAnim sets the text of each of its labels, pops the
// text up, lets it rise and fade out; once played it returns to its pool.
class FlyingTextUI final : public engine::Component, public engine::IPoolable {
 public:
  static constexpr float Duration = 1.1f;
  static constexpr float Rise = 46;  // canvas units over the duration

  std::vector<LiveRef<engine::Text>> labels;
  LiveRef<engine::UiRect> rect;

  void PlayAnim(const std::string& text);
  bool IsPlaying() const { return playing; }

  void OnPooledRelease() override { playing = false; }
  void OnUpdate() override;

 private:
  engine::Vec2 start;
  float elapsed = 0;
  bool playing = false;
};

// Follows the reference's vertical position times `factor`: a distant layer moves slower than the
// tower when the tower scrolls. The horizontal position stays.
class ParallaxLayer final : public engine::Component {
 public:
  float factor = 0.2f;
  LiveRef<engine::UiRect> reference;

  void OnLateUpdate() override;
};

// While the down arrow is held the scroll view's vertical normalised position grows by `speed` a
// second (towards the end), otherwise while the up arrow is held it shrinks.
class ArrowKeyScroll final : public engine::Component {
 public:
  float speed = 0.5f;
  LiveRef<engine::ScrollView> scrollView;

  void OnUpdate() override;
};

}  // namespace varnok::ui
