// Esc and the window's close box answer the installer's boxes as the player reads them: a message
// as its OK, a question (remove a game, stop the work, ...) as its Cancel, never as a yes he did not
// give; and the Esc already down when a box comes does not answer it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "maindialogfixture.h"
#include "ostrel/input/keycodes.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/display/messages.h"

namespace {

struct SBox {
  int32_t m_Dialog;
  int32_t m_Answer;
};

constexpr SBox kBoxes[] = {
    {230, MAIN_CANCEL}, {231, MAIN_CANCEL}, {232, MAIN_CANCEL}, {233, MAIN_CANCEL}, {QUIT_WORK_DIALOG, MAIN_CANCEL},
    {210, MAIN_OK},     {234, MAIN_OK},     {235, MAIN_OK},     {236, MAIN_OK},     {237, MAIN_OK},
    {238, MAIN_OK},
};

TEST_F(MainDialog, EscAndTheCloseBoxDeclineEveryQuestionAndReadEveryMessage) {
  Make();
  RunToWaiting();
  const std::function<void(CDialog&)> escape = [this](CDialog&) { Autopilot().QueueKey(XKEY_ESC); };
  const std::function<void(CDialog&)> close = [](CDialog&) { PlatformDisplay()->PostMessage({XMSG_CLOSE, 0, 0}); };
  for (const auto& [way, act] : {std::pair{"Esc", escape}, std::pair{"the close box", close}}) {
    for (const SBox& box : kBoxes) {
      SCOPED_TRACE(std::string(way) + " on box " + std::to_string(box.m_Dialog));
      Autopilot().Do(box.m_Dialog, act, way);
      EXPECT_EQ(m_pDialog->WaitModal("Vorrin Casino", "Remove the game?", box.m_Dialog, 0), box.m_Answer);
      Run([&] { return Autopilot().ScriptDone(); });  // the key's release
      EXPECT_FALSE(xDoUserWantToQuit()) << "the close box answered the box and asked for nothing more";
    }
  }
}

// The Esc that asked for a question is still down when it comes: the question waits for the
// player's next key.
TEST_F(MainDialog, TheEscThatOpensAQuestionDoesNotAnswerIt) {
  Make();
  RunToWaiting();
  PlatformHeadless()->QueueKey(XKEY_ESC, true);
  xHandler();
  int32_t seenOpen = 0;
  Autopilot()
      .Do(232, [&](CDialog&) { ++seenOpen; }, "see the question open with Esc held")
      .Do(232, [](CDialog&) { PlatformHeadless()->QueueKey(XKEY_ESC, false); }, "let Esc go")
      .Do(232, [&](CDialog&) { ++seenOpen; }, "see the question still open")
      .Do(232, [this](CDialog&) { Autopilot().QueueKey(XKEY_ESC); }, "Esc");
  EXPECT_EQ(m_pDialog->WaitModal("Vorrin Casino", "Remove the game?", 232, 0), MAIN_CANCEL);
  EXPECT_EQ(seenOpen, 2) << "the held Esc answered the question before the player saw it";
}

}  // namespace
