/*
 * Paints draw lists onto a memory surface that is kept between frames. Submit rebuilds the
 * surface, its renderer and the painter when the list's size changes; SavePng and Snapshot read
 * the surface and take a null one to mean that nothing was drawn.
 */
#include "engine/sdl/software_renderer.h"

#include <SDL.h>

#include <stdexcept>

#include "engine/sdl/draw_list_painter.h"
#include "engine/sdl/sdl_error.h"
#include "engine/sdl/surface_io.h"

namespace varnok::engine {

SoftwareRenderer::SoftwareRenderer(std::string fontPath) : fonts(std::move(fontPath)) {}

SoftwareRenderer::~SoftwareRenderer() {
  painter.reset();
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (surface != nullptr) SDL_FreeSurface(surface);
}

void SoftwareRenderer::Submit(const DrawList& list) {
  // The size is checked before anything is released, so a refused list leaves the previous frame
  // readable.
  if (list.width < 1 || list.height < 1 || list.width > MaxSurfaceSide ||
      list.height > MaxSurfaceSide) {
    throw std::invalid_argument("Cannot draw a " + std::to_string(list.width) + "x" +
                                std::to_string(list.height) + " surface: each side must be 1 to " +
                                std::to_string(MaxSurfaceSide) + " pixels");
  }
  if (surface == nullptr || surface->w != list.width || surface->h != list.height) {
    // Taken down in reverse order of creation: the painter uses the renderer, and the renderer
    // draws into the surface.
    painter.reset();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
    // Cleared before the next step can throw; otherwise the destructor would destroy the old
    // renderer a second time.
    renderer = nullptr;
    surface = SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) ThrowSdlError("Cannot make the offscreen surface");
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
      SDL_FreeSurface(surface);
      // Null again, so that HasFrame reports false and the next Submit starts over.
      surface = nullptr;
      ThrowSdlError("Cannot make the software renderer");
    }
    painter = std::make_unique<DrawListPainter>(renderer, fonts);
  }
  painter->Paint(list);
}

void SoftwareRenderer::SavePng(const std::string& path) {
  if (surface == nullptr) {
    throw std::runtime_error("Cannot write the PNG file " + path + ": nothing has been drawn yet");
  }
  SaveSurfacePng(surface, path);
}

PixelImage SoftwareRenderer::Snapshot() const {
  if (surface == nullptr) throw std::logic_error("No frame has been drawn yet");
  return PixelImageFromSurface(surface);
}

}  // namespace varnok::engine
