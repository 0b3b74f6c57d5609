/*
 * Fills a ring queue of key events and a per-code state table from the platform keyboard hook.
 * HookProc finds the process's keyboard through glb and hands each event to HandleKey, which
 * queues either the typed character or the mapped key code, and for alt, control and shift also
 * works out which side moved and keeps a combined code in step. Readers drain the queue with
 * GetNext and poll states with IsPressed. The m_Queued and m_Taken counters run alongside so other
 * input can be ordered against typed keys.
 */
#include "ostrel/input/keyboard.h"

#include <string>

#include "ostrel/system/globals.h"
#include "ostrel/system/runtimeobjects.h"
#include "platform/display/display.h"

namespace {
// GUI message of the window manager that pastes into the focused control.
constexpr int32_t kGuiPaste = 23;

// One modifier: its combined key code, and for each side the virtual key to test on the display
// and the side's own key code.
struct SModifierPair {
  uint16_t either;
  uint32_t leftKey;
  uint16_t left;
  uint32_t rightKey;
  uint16_t right;
};

// Tried in this order.
constexpr SModifierPair kPairs[3] = {
    {XKEY_ALT, XVK_LMENU, XKEY_LALT, XVK_RMENU, XKEY_RALT},
    {XKEY_CTRL, XVK_LCONTROL, XKEY_LCTRL, XVK_RCONTROL, XKEY_RCTRL},
    {XKEY_SHIFT, XVK_LSHIFT, XKEY_LSHIFT, XVK_RSHIFT, XKEY_RSHIFT},
};

// Virtual keys beyond this have no code.
constexpr uint32_t kLastCodedKey = 151;

// Asks the display directly, not m_State, which sides of control, alt and shift are down at this
// moment.
uint32_t HeldModifiers() {
  static constexpr struct {
    uint32_t key;
    uint32_t flag;
  } kBits[6] = {{XVK_LCONTROL, XKEYF_LCTRL}, {XVK_RCONTROL, XKEYF_RCTRL}, {XVK_LMENU, XKEYF_LALT},
                {XVK_RMENU, XKEYF_RALT},     {XVK_LSHIFT, XKEYF_LSHIFT}, {XVK_RSHIFT, XKEYF_RSHIFT}};
  const CDisplayBackend* display = PlatformDisplay();
  uint32_t flags = 0;
  for (const auto& b : kBits) {
    if (display->IsKeyDown(b.key)) flags |= b.flag;
  }
  return flags;
}
}  // namespace

CKeyboardBase::CKeyboardBase() { Clear(3); }

CKeyboardBase::~CKeyboardBase() = default;

void CKeyboardBase::Clear(uint16_t what) {
  if (what & 1) {
    m_Head = 0;
    m_Tail = 0;
    // Cleared keys count as taken, so m_Queued minus m_Taken keeps equalling the entries still
    // waiting.
    m_Taken = m_Queued;
  }
  if (what & 2) {
    for (uint8_t& s : m_State) s = 0;
    m_NumPressed = 0;
  }
}

int32_t CKeyboardBase::IsKeyWaiting() { return m_Head != m_Tail ? 1 : 0; }

int32_t CKeyboardBase::GetNext(TQueueChar* out) {
  if (!out || m_Head == m_Tail) return 0;
  *out = m_Queue[m_Head];
  // One slot always stays empty so that head equal to tail means empty; hence 127 usable entries.
  m_Head = (m_Head + 1) % KEYBOARD_QUEUE_SIZE;
  ++m_Taken;
  return 1;
}

int32_t CKeyboardBase::IsPressed(uint16_t code) {
  if (code >= XKEY_STATE_COUNT) return 0;
  const int32_t state = m_State[code] & 3;
  // Only bit 1 is cleared by asking; bit 0 keeps following the key.
  m_State[code] &= static_cast<uint8_t>(~2);
  return state;
}

int32_t CKeyboardBase::GetPressed() { return m_NumPressed; }

bool CKeyboardBase::Append(uint16_t code, uint32_t flags) {
  const int32_t next = (m_Tail + 1) % KEYBOARD_QUEUE_SIZE;
  // When full, the new key is dropped and the older ones kept.
  if (next == m_Head) return false;
  m_Queue[m_Tail] = {code, flags & 0xFFFFu};
  m_Tail = next;
  ++m_Queued;
  return true;
}

CKeyboard::CKeyboard() {
  RegisterWinMsg(this, XMSG_KEYDOWN);
  RegisterWinMsg(this, XMSG_KEYUP);
  m_hHook = PlatformSetKeyboardHook(&CKeyboard::HookProc);
}

CKeyboard::~CKeyboard() {
  if (m_hHook) PlatformUnhookKeyboard(m_hHook);
}

intptr_t CKeyboard::WinMsgHandler(TWindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }

void CKeyboard::AddKeyToQueue(uint16_t code, int16_t flags, int16_t addModifiers) {
  if (code == 0) return;
  uint32_t f = static_cast<uint16_t>(flags);
  // Only exactly 1 adds the held modifiers; any other value queues the flags as given.
  if (addModifiers == 1) f |= HeldModifiers();
  if (!Append(code, f)) return;
  // The paste happens only after its own code was queued, so a full queue means no paste either.
  if (code != XKEY_PASTE) return;
  std::string text;
  if (PlatformDisplay()->GetClipboardText(text)) Paste(text.c_str());
}

void CKeyboard::Paste(const char* text) { xWindowManagerSendMessage(kGuiPaste, 0, 0, 0, const_cast<char*>(text)); }

void CKeyboard::SetKeyState(uint16_t code, int16_t down) {
  if (code == 0 || code >= XKEY_STATE_COUNT) return;
  uint8_t& s = m_State[code];
  if (down) {
    // A repeated down while already down neither sets bit 1 again nor counts twice, so
    // m_NumPressed counts each held key once.
    if (!(s & 1)) {
      s |= 3;
      ++m_NumPressed;
    }
  } else if (s & 1) {
    s &= static_cast<uint8_t>(~1);
    --m_NumPressed;
  }
}

intptr_t CKeyboard::HookProc(int32_t code, const TPlatformKey& key) {
  CKeyboard* keyboard = glb ? glb->m_pKeyboard : nullptr;
  if (!keyboard) return 0;
  // Negative codes and XHC_NOREMOVE events are not handled, but every event is still passed to the
  // next hook.
  if (code >= 0 && code != XHC_NOREMOVE) keyboard->HandleKey(key);
  return PlatformCallNextKeyboardHook(keyboard->m_hHook, code, key);
}

void CKeyboard::HandleKey(const TPlatformKey& key) {
  const int16_t pressed = key.down ? 1 : 0;
  const bool queuedCharacter = key.character != 0;
  // With a character, the character is queued instead of the key code; the key code below still
  // updates the state table.
  if (queuedCharacter) AddKeyToQueue(key.character, pressed, 1);

  if (key.virtualKey > kLastCodedKey) return;
  uint16_t code = xKeyCodeOfVirtualKey(key.virtualKey);
  if (code == XKEY_NONE) return;

  const CDisplayBackend* display = PlatformDisplay();
  // Only the pair whose combined code matches is acted on, so a modifier key is recorded under its
  // side's code.
  for (const SModifierPair& p : kPairs) {
    if (code != p.either) continue;
    const bool leftKey = display->IsKeyDown(p.leftKey);
    const bool rightKey = display->IsKeyDown(p.rightKey);
    if (key.down) {
      // The side just pressed is the one down that was not yet; with both sides held already
      // (auto-repeat) the left one, as before.
      if (leftKey && !IsDown(p.left)) {
        code = p.left;
      } else if (rightKey && !IsDown(p.right)) {
        code = p.right;
      } else if (leftKey) {
        code = p.left;
      } else if (rightKey) {
        code = p.right;
      }
    } else if (!leftKey && !rightKey) {
      // Both sides up: both side releases are queued and cleared; code stays the combined code,
      // whose release is then queued at the end.
      AddKeyToQueue(p.left, 0, 1);
      AddKeyToQueue(p.right, 0, 1);
      SetKeyState(p.left, 0);
      SetKeyState(p.right, 0);
    } else if (IsDown(p.left) && !leftKey) {
      // One side let go while the other is held: that side is released, the pair stays down.
      code = p.left;
    } else if (IsDown(p.right) && !rightKey) {
      code = p.right;
    }
    SetKeyState(code, pressed);
    // The combined key follows the sides, queued only when it changes. Pressing left shift alone
    // queues XKEY_SHIFT, then XKEY_LSHIFT at the end.
    const bool side = IsDown(p.left) || IsDown(p.right);
    if (side && !IsDown(p.either)) {
      AddKeyToQueue(p.either, 1, 1);
      SetKeyState(p.either, 1);
    } else if (!side && IsDown(p.either)) {
      AddKeyToQueue(p.either, 0, 1);
      SetKeyState(p.either, 0);
    }
  }

  if (!queuedCharacter) AddKeyToQueue(code, pressed, 1);
  // For a side already set above, this repeats the same state and changes nothing.
  SetKeyState(code, pressed);
}
