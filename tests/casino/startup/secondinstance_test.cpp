// A second copy of the casino, started while one runs: the player is told in the desktop's message
// box (a copy started from a menu has no terminal), and the running casino comes to the front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/startup/clientmain.h"
#include "casino/startup/singleinstance.h"
#include "ostrel/system/otherwindows.h"
#include "platform/display/headless.h"
#include "support/clientfixture.h"
#include "support/spawnedchild.h"

namespace {

class SecondInstance : public CClientTest {};

TEST_F(SecondInstance, TellsThePlayerInTheDesktopsBoxAndRaisesTheRunningCasino) {
  // The running casino: it holds the single-instance lock and listens under its window's title.
  CSpawnedChild holder;
  ASSERT_TRUE(holder.Start({"mutex-hold", CLIENT_INSTANCE_NAME}));
  ASSERT_EQ(holder.ReadLine().rfind("held", 0), 0u);
  ASSERT_EQ(xOpenWindowLink("Vorrin Casino"), 1);

  char* words[] = {nullptr};
  EXPECT_EQ(ClientMain(0, words), 1);
  EXPECT_EQ(Display().SystemMessages(), (std::vector<std::string>{std::string("Error|") + CLIENT_ALREADY_RUNNING}));
  EXPECT_EQ(Display().RaiseCount(), 0) << "the raise reaches the running casino at its next frame";
  xServeWindowLink();
  EXPECT_EQ(Display().RaiseCount(), 1);
  EXPECT_FALSE(Display().IsWindowOpen()) << "the second copy opens no window of its own";

  xCloseWindowLink();
  holder.CloseInput();
  EXPECT_EQ(holder.Wait(), 0);
}

}  // namespace
