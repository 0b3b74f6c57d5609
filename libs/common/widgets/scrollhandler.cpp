/*
 * Feeds queued messages one at a time to a scrolling text control. Each queued message is a heap
 * copy ended by the stop byte. AddMessage shows the first message at once; after that, the 100 ms
 * timer waits until the control stops, frees the message at the head and shows the next. The head
 * of the queue is the message on the control, so Init must come before any message can show.
 */
#include "common/widgets/scrollhandler.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ostrel/base/types.h"
#include "ostrel/controls/scrolltext.h"

CScrollHandler::~CScrollHandler() { Exit(); }

void CScrollHandler::Init(CScrollText* control) {
  m_pControl = control;
  AddTimer(SCROLLHANDLER_PERIOD);
}

void CScrollHandler::Show(const char* message) {
  if (!m_pControl) return;
  // A message that fits the line whole stands there long enough to be read; a longer one
  // scrolls through it.
  const size_t length = strlen(message);
  // A reading time of 70 ms per character, at least 3000 ms: 30 characters get 3000 ms and 60 get
  // 4200. If ShowStill does not take the message, it scrolls instead.
  const uint32_t hold = std::max<uint32_t>(SCROLLHANDLER_HOLD_MIN_MS, static_cast<uint32_t>(length) * SCROLLHANDLER_HOLD_PER_CHAR_MS);
  if (m_pControl->ShowStill(message, hold)) return;
  m_pControl->SetText(message);
  m_pControl->Start(SCROLLHANDLER_SPEED);
}

void CScrollHandler::AddMessage(const char* text) {
  if (!text) return;
  const size_t length = strlen(text);
  // Taken like xStrdup's copies, so the queue frees them with KillAllData.
  auto* message = static_cast<char*>(::operator new(length + 2, std::nothrow));
  if (!message) return;
  memcpy(message, text, length);
  message[length] = static_cast<char>(SCROLLTEXT_STOP);
  message[length + 1] = '\0';
  if (!m_Queue.InsertLast(message)) {
    xFree(message);
    return;
  }
  // Only a message added to an empty queue is shown here; the others wait for the timer.
  if (m_Queue.GetNumNodes() == 1) Show(message);
}

const char* CScrollHandler::GetShown() { return m_Queue.First() ? static_cast<const char*>(m_Queue.Get()) : nullptr; }

void CScrollHandler::Flush() { m_Queue.KillAllData(); }

void CScrollHandler::Exit() {
  Flush();
  RemoveAllTimers();
}

void CScrollHandler::TimerHandler(uint32_t period) {
  if (period != SCROLLHANDLER_PERIOD || !m_pControl || m_pControl->IsScrolling() || !m_Queue.First()) return;
  m_Queue.DeleteData();
  m_Queue.Delete(1);
  if (m_Queue.First()) Show(static_cast<const char*>(m_Queue.Get()));
}
