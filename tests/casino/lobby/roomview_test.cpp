// The room view: a grid of the game's tables with their kinds, seats and players, paged by
// rooms, against the fake user process's table model on the headless display.
#include <gtest/gtest.h>

#include "casino/lobby/jackpotwindow.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "roomviewfixture.h"

namespace {

class RoomView : public CRoomViewTest {};

// docs/lobby/room_headless.png: the shipped room of the regular table over the demo model.
TEST_F(RoomView, Screenshot) {
  ASSERT_TRUE(StartAll());
  m_Tables = CFakeTables::Demo();
  ServeJackpots();
  ASSERT_TRUE(OpenRoom());
  for (int i = 0; i < 400; ++i) Frame();
  EXPECT_TRUE(SaveShot("room_headless.png"));
}

}  // namespace
