// Rules of every road (the suite runs on shared machines, loaded to three times their cores: a road
// that passes only when the machine is quiet is a broken road):
//   1. Act first, judge after. Where the program's own clock runs while the road looks (a wait's
//      bar, a countdown, a connection's bound), the road acts the moment it sees what it acts on
//      (Cancel as soon as the wait is drawn) and compares the pictures it took after acting.
//   2. A bound of the program that must not run out during a road is made one the road cannot
//      reach: beyond the test's own CTest TIMEOUT (the script's value raised in the road's copy of
//      the install folder), or held still while a peer works (the headless client's clock is the
//      test clock: a pass that waits for a loopback peer holds in real time until the peer has
//      answered, CAutopilot::HoldUntil, instead of pacing by a guessed sleep).
//   3. Every wait waits for an event (a picture, a row of the database, a line of a peer or of
//      the program's diagnostics, "window: N drawn" among them) and has the patience
//      kRoadPatienceMs (XVFB_PATIENCE in the scripts): a bound that only turns a hang into a named
//      failure, never reached by a road that works, however loaded the machine.
//   4. Never a fixed sleep alone: a pause (a hand's hold on a button, a time the program must let
//      pass) is followed by a check of what it was for.
//   5. No upper bound of wall time as a check ("within 5 s"): how a wait ended is shown by what
//      the program says or leaves (its diagnostics naming the bound that ended it, a notice or
//      none, the database), or headless by counting passes on the test clock.
//   6. A road's own CTest TIMEOUT is a hang's too: about three times what the road takes beside
//      two busy loops a core.
//   7. One click, as a hand gives it: never a second to cover one the program did not take. A busy
//      frame that takes the move, the press and the release together must still count the click.
//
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
//     window's picture or the database with the patience kRoadPatienceMs.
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
#pragma once

#include "road/kit/controlsweep.h"
#include "road/kit/roaddb.h"
#include "road/kit/roadmessage.h"
#include "road/kit/roadpicture.h"
#include "road/kit/roadx.h"
