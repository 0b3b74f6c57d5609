// The mouse's own cursors as sprites: the table the mouse makes them through.
#include <new>

#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/sprite.h"
#include "ostrel/input/cursorsprite.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"

namespace {
// Wraps one CSprite as a mouse cursor: each override of the cursor interface shown here passes its
// call straight to m_Sprite, and CreateCursor below makes one per cursor.
class CSpriteCursor : public CCursorSprite {
 public:
  int32_t Create(CBitmap* bitmap, TPoint* frames, int32_t frameWidth, int32_t frameHeight, int32_t x, int32_t y) {
    // SPRITE_LATE is the only flag given, so per sprite.h the cursor is drawn after the grey copy
    // and never becomes part of it; Create itself makes the sprite visible and running.
    return m_Sprite.Create(bitmap, frames, frameWidth, frameHeight, x, y, SPRITE_LATE, kCursorDelay, kCursorMode);
  }
  void Show(int32_t on) override {
    if (on) {
      m_Sprite.SetBaseFlag(SPRITE_VISIBLE);
    } else {
      m_Sprite.ClearBaseFlag(SPRITE_VISIBLE);
    }
  }
  void SetFrame(int32_t frame) override { m_Sprite.SetCurrentFrame(frame); }
  void StopAnim() override { m_Sprite.SetAnimationStatus(SPRITE_STOPPED); }
  void StartAnim(int32_t flags, float delay) override {
    // The delay counts drawn frames.
    if (delay != 0.0f) m_Sprite.SetFrameDelay(static_cast<int32_t>(delay));
    // Flags are only ever added here, never cleared, so an animation mode set by an earlier call
    // stays set beside a new one.
    if (flags) m_Sprite.SetBaseFlag(flags);
    m_Sprite.SetAnimationStatus(SPRITE_FORWARD);
  }
  void SetPosition(int32_t x, int32_t y) override { m_Sprite.SetPosition(x, y); }

 private:
  static constexpr int32_t kCursorDelay = 20;
  static constexpr int32_t kCursorMode = 1;  // keyed
  CSprite m_Sprite;
};

CCursorSprite* CreateCursor(CBitmap* bitmap, TPoint* frames, int32_t frameWidth, int32_t frameHeight, int32_t x,
                            int32_t y) {
  auto* cursor = new (std::nothrow) CSpriteCursor;
  // A failed allocation and a failed Create both end in a null return; in the second case the
  // half-made cursor is deleted first.
  if (cursor && !cursor->Create(bitmap, frames, frameWidth, frameHeight, x, y)) {
    delete cursor;
    cursor = nullptr;
  }
  return cursor;
}

CBitmap* LoadCursorPicture(const char* file) {
  auto* bitmap = new (std::nothrow) CBitmap;
  if (!bitmap) return nullptr;
  CScreenBase* screen = xCurrentScreen();
  // The picture is converted to the screen's format only when a screen with an active mode exists;
  // without one it is kept as loaded. A failed load or conversion deletes the bitmap and yields
  // null.
  if (!bitmap->Load(file, 0) || (screen && screen->GetActiveMode() && !screen->MakeScreenFormat(bitmap, 1))) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

void DeleteCursorPicture(CBitmap* bitmap) { delete bitmap; }

// The mouse reaches these three functions only through this table, as m_pCreate, m_pLoad and
// m_pDelete.
const TCursorPictures kSpriteCursors{&CreateCursor, &LoadCursorPicture, &DeleteCursorPicture};
}  // namespace

const TCursorPictures* xSpriteCursorPictures() { return &kSpriteCursors; }
