// The X server of the roads (CRoadXServer): a key held down, as a loaded machine may hold
// xdotool's press and release apart for a second, reaches a window as one press, never as the
// server's repeats of it (a field typed "Storgata" drew "Storgaaata").
#include <gtest/gtest.h>

#include <string>

#include "road/kit/roadx.h"

namespace {

TEST(RoadXServer, AKeyHeldLongerThanTheRepeatDelayReachesAWindowOnce) {
  std::string missing;
  if (!CRoadXServer::Available(&missing)) GTEST_SKIP() << "no " << missing << " (scripts/setup-deps installs them)";
  CRoadXServer server;
  ASSERT_TRUE(server.Start()) << server.Error();
  // Beyond any server's repeat delay (Xvfb's is 660 ms).
  EXPECT_EQ(RoadXPressesOfAHeldKey(server, 1500), 1);
}

}  // namespace
