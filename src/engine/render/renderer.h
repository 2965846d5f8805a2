// Renderers take a finished draw list once per frame.
#pragma once

#include "engine/render/draw_list.h"

namespace varnok::engine {

class IRenderer {
 public:
  virtual ~IRenderer() = default;
  virtual void Submit(const DrawList& list) = 0;
};

// Draws nothing: tests and headless runs without screenshots.
class NullRenderer final : public IRenderer {
 public:
  void Submit(const DrawList&) override {}
};

// Keeps the last list, so that tests can ask what was on screen.
class RecordingRenderer final : public IRenderer {
 public:
  void Submit(const DrawList& list) override { last = list; }
  const DrawList& Last() const { return last; }

 private:
  DrawList last;
};

}  // namespace varnok::engine
