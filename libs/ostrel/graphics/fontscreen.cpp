/*
 * Hands the font code the current screen only while it has an active mode, and converts pictures
 * to that screen's format; without such a screen the converters return 1 and leave the picture as
 * it is.
 */
#include "ostrel/graphics/fontscreen.h"

#include "ostrel/graphics/bitmap.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"

CScreenBase* xFontScreen() {
  CScreenBase* s = xCurrentScreen();
  return s && s->GetActiveMode() ? s : nullptr;
}

int32_t xFontMakeScreenFormat(CBitmap* bitmap) {
  CScreenBase* s = xFontScreen();
  return s ? s->MakeScreenFormat(bitmap, 0) : 1;
}

int32_t xFontMakeColorForScreen(CBitmap* bitmap) {
  CScreenBase* s = xFontScreen();
  if (!s) return 1;
  if (s->GetActiveMode()->Indexed) return bitmap->ConvertIndex(-1, -1, 8, s->GetPalette(), 0);
  // The format step runs only when the screen bitmap step returns 0.
  return s->MakeScreenBitmap(bitmap, 0) || s->MakeScreenFormat(bitmap, 0) ? 1 : 0;
}
