// The road kit: what a test needs to drive the shipped casino as a player does and to judge it by
// what is drawn and what the player database keeps. Road tests live in tests/road (the test
// program test_road, CTest label "road", run by `make test`); other suites link the library
// test_support_road for the sweep, the pictures, the database and the X server.
//
// Two ways to run the program:
//   - headless, in the test's process (CRoadTest, tests/road/roadfixture.h): ClientMain on the
//     shipped scripts in a fresh copy of the install folder, the test clock, the autopilot
//     (support/autopilot.h) clicking at the controls' drawn places (Click(section, control)), or
//     at any point (QueueClick). Fast and exact: use it wherever the headless backend gives the
//     same pixels and events as the real window;
//   - the shipped build/dist/casino on an X server of the test's own (CRoadXServer,
//     CRoadXProgram, roadx.h), through the SDL backend, clicked by xdotool; waits poll the
//     window's picture or the database with a deadline.
//
// Judging:
//   - ShownPicture() (support/screenshot.h) or CRoadXProgram::Shot(); RoadDifference,
//     RoadCrop, RoadPictureAt and CRoadMask (roadpicture.h); RoadKeepShot keeps a picture in the
//     folder VORRIN_ROAD_SHOTS names (docs pictures are taken that way);
//   - RoadMessageWindowPicture (roadmessage.h): the picture the program's own message window must
//     show for a caption and text, drawn headless in the test's process;
//   - CRoadDatabase (roaddb.h): the balance and bookings of c2user.stova read with SQLite itself;
//     compare them with the balance drawn on the name plate (ControlText of the lobby's balance
//     or the table's cash control, support/controlreaders.h, and CentsOf);
//   - the control sweep (controlsweep.h): every visible control of a window clicked at its drawn
//     place must change the picture or be drawn disabled; the dead ones are reported by id:
//
//       CControlSweep sweep(SSweepPlan{SECTION}.Skip(id, "why").Restore(...));
//       Sweep(Pilot(), sweep);
//       ... RunMain() ...
//       EXPECT_TRUE(sweep.Dead().empty()) << sweep.Report();
//
// Tests decide by events (what is drawn, what the database holds), never by sleeping.
#pragma once

#include "road/kit/controlsweep.h"
#include "road/kit/roaddb.h"
#include "road/kit/roadmessage.h"
#include "road/kit/roadpicture.h"
#include "road/kit/roadx.h"
