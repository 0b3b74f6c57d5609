// The main client's notice: a window of the main resources (dialog 16, or another section that
// has the same controls) with a caption, a text and an icon of the server messages' strip. It
// does not block: it stays until the player presses its OK (15) or its close box, and the client
// asks IsOpen once a pass while it waits on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "casino/mainclient/noticefit.h"
#include "ostrel/controls/guitypes.h"

class CBitmap;
class CDialog;
class CResData;

inline constexpr int32_t IDD_CLIENTMSG = 16;
inline constexpr int32_t IDC_CLIENTMSG_ICON = 11;
inline constexpr int32_t IDC_CLIENTMSG_TEXT = 12;
inline constexpr int32_t IDC_CLIENTMSG_CAPTION = 14;
inline constexpr int32_t IDC_CLIENTMSG_OK = 15;

class ClientMessageWindow {
 public:
  ClientMessageWindow();
  ~ClientMessageWindow();
  ClientMessageWindow(const ClientMessageWindow&) = delete;
  ClientMessageWindow& operator=(const ClientMessageWindow&) = delete;

  // The open window shows the new texts; else section dialogId of res is made, and dialog 16
  // when that one cannot be. icon picks the strip's cell (outside 0-9: the first). 1 shown; 0
  // when no window could be made.
  int32_t Show(CResData* res, const char* caption, const char* text, int32_t icon, int32_t dialogId = IDD_CLIENTMSG);
  int32_t IsOpen() const { return m_pDialog && !m_CloseWanted ? 1 : 0; }
  void Close();
  // Hidden at once and no longer open; deleted by Close or the next Show, outside the dispatch
  // of the press that asked for it.
  void RequestClose();
  // The section the window was made from; 0 while there is none.
  int32_t GetWindowId() const;
  // The callback (and its owner) of the windows made from now on; null: the window's own, which
  // closes on OK (15) and the close box.
  void SetCallback(TWinCallback callback, void* owner);
  // How the open window was fitted to its text.
  const CNoticeTextFit& Fit() const { return m_Fit; }

 private:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  int32_t Make(CResData* res, int32_t dialogId);

  TWinCallback m_pCallback = nullptr;
  void* m_pOwner = nullptr;
  std::unique_ptr<CDialog> m_pDialog;
  std::unique_ptr<CBitmap> m_pIcon;
  // A text too tall for its place grows the window, and scrolls beyond the screen's height.
  CNoticeTextFit m_Fit;
  // Pressed: hidden at once, deleted outside the dispatch that called us.
  bool m_CloseWanted = false;
  // What the diagnostics were last told the open window shows: a notice shown again each frame
  // (a countdown) is logged once per change.
  std::string m_Logged;
  // The text the window was last fitted to.
  std::string m_Shown;
};
