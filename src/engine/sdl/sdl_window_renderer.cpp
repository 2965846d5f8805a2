/*
 * Paints draw lists through an SDL renderer bound to a window and presents them. Submit also keeps
 * a copy of the list, which SavePng paints again, reads back into a temporary surface and writes
 * to disk.
 */
#include "engine/sdl/sdl_window_renderer.h"

#include <SDL.h>

#include <stdexcept>

#include "engine/sdl/draw_list_painter.h"
#include "engine/sdl/sdl_error.h"
#include "engine/sdl/surface_io.h"

namespace varnok::engine {

SdlWindowRenderer::SdlWindowRenderer(SDL_Window* window, std::string fontPath)
    : fonts(std::move(fontPath)) {
  // The host paces frames itself; vsync would add a second, unsynchronised wait.
  renderer = SDL_CreateRenderer(window, -1, 0);
  // A throw here skips the destructor, but the members already built are still undone, the font
  // metrics installation among them.
  if (renderer == nullptr) ThrowSdlError("Cannot make the window's renderer");
  painter = std::make_unique<DrawListPainter>(renderer, fonts);
}

SdlWindowRenderer::~SdlWindowRenderer() {
  // The painter was built on the renderer, so it has to go first.
  painter.reset();
  SDL_DestroyRenderer(renderer);
}

void SdlWindowRenderer::Submit(const DrawList& list) {
  painter->Paint(list);
  SDL_RenderPresent(renderer);
  last = list;
}

void SdlWindowRenderer::SavePng(const std::string& path) {
  if (!last) {
    throw std::runtime_error("Cannot write the PNG file " + path + ": nothing has been drawn yet");
  }
  painter->Paint(*last);
  const int width = OutputWidth();
  const int height = OutputHeight();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) ThrowSdlError("Cannot make a surface for the screenshot");
  // The result is only stored here, so that the repainted frame is presented even when reading
  // failed; the check follows inside the try block.
  const int read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                        surface->pixels, surface->pitch);
  SDL_RenderPresent(renderer);
  try {
    if (read != 0) ThrowSdlError("Cannot read the window's pixels");
    SaveSurfacePng(surface, path);
  } catch (...) {
    // Both failures above leave by exception, and the raw surface pointer would leak without this.
    SDL_FreeSurface(surface);
    throw;
  }
  SDL_FreeSurface(surface);
}

int SdlWindowRenderer::OutputWidth() const {
  int width = 0;
  SDL_GetRendererOutputSize(renderer, &width, nullptr);
  return width;
}

int SdlWindowRenderer::OutputHeight() const {
  int height = 0;
  SDL_GetRendererOutputSize(renderer, nullptr, &height);
  return height;
}

std::string SdlWindowRenderer::BackendName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return "unknown";
  return info.name;
}

}  // namespace varnok::engine
