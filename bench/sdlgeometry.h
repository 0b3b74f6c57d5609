// An independent drawer of the scenes fennic projects: SDL's software renderer putting the same
// quads, at the corners fennic projected, onto an 800 x 600 surface of the screen's 24-bit format
// with SDL_RenderGeometry (two triangles a quad), textured from the same BMP files or shaded.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "fennic/quad.h"

class CSdlGeometry {
 public:
  CSdlGeometry(int32_t w, int32_t h)
      : m_pTarget(SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24)),
        m_pRenderer(m_pTarget ? SDL_CreateSoftwareRenderer(m_pTarget) : nullptr) {
    if (m_pRenderer) SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
  }
  ~CSdlGeometry() {
    for (SDL_Texture* t : m_Textures) SDL_DestroyTexture(t);
    if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
    if (m_pTarget) SDL_FreeSurface(m_pTarget);
  }
  CSdlGeometry(const CSdlGeometry&) = delete;
  CSdlGeometry& operator=(const CSdlGeometry&) = delete;

  bool Ok() const { return m_pRenderer != nullptr; }
  SDL_Surface* Target() const { return m_pTarget; }

  // A BMP file as a texture whose first pixel is transparent, as fennic takes its textures; null
  // when it does not load.
  SDL_Texture* Load(const std::string& path) {
    SDL_Surface* picture = SDL_LoadBMP(path.c_str());
    if (!picture) return nullptr;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_BGR24, 0);
    SDL_FreeSurface(picture);
    if (!rgb) return nullptr;
    const auto* first = static_cast<const uint8_t*>(rgb->pixels);
    SDL_SetColorKey(rgb, SDL_TRUE, SDL_MapRGB(rgb->format, first[2], first[1], first[0]));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_pRenderer, rgb);
    SDL_FreeSurface(rgb);
    if (texture) m_Textures.push_back(texture);
    return texture;
  }

  // The quad with texture corner k of (0, 0), (1, 0), (1, 1), (0, 1) at its corner k; without a
  // texture, shaded in colour (a shadow: black at half strength). Corners are in half pixels.
  void Quad(const TProjectedQuad& q, SDL_Texture* texture, SDL_Color colour = SDL_Color{255, 255, 255, 255}) {
    if (!q.Valid) return;
    static constexpr float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
    SDL_Vertex corners[4];
    for (int k = 0; k < 4; ++k)
      corners[k] = SDL_Vertex{{static_cast<float>(q.X[k] / 2), static_cast<float>(q.Y[k] / 2)}, colour, {kU[k], kV[k]}};
    static constexpr int kTriangles[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_pRenderer, texture, corners, 4, kTriangles, 6);
  }
  // What SDL queued, drawn into the surface.
  void Flush() { SDL_RenderFlush(m_pRenderer); }

 private:
  SDL_Surface* m_pTarget;
  SDL_Renderer* m_pRenderer;
  std::vector<SDL_Texture*> m_Textures;
};
