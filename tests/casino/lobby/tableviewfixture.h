// The table window on the headless display against the fake user process: the client started as
// its program starts it, the client's info node beside the fake's node in the same process, the
// fake serving a game of tables and the join exchange, and a frame loop that steps the display,
// the fake and the window once a pass, as the main client does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "casino/lobby/tableviewbase.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrelcomm/commnode.h"
#include "support/casino/hosteduserprocess.h"
#include "support/casinotest.h"
#include "support/comm/fakejoins.h"
#include "support/comm/faketables.h"
#include "support/comm/fakeuserprocess.h"

inline constexpr int32_t kViewBase = 1020000;
inline constexpr int32_t kViewSeats = 5;
inline constexpr int32_t kPlayerId = 4242;
// The blackjack games' plain window, beside their shipped script whose section 110 is the room.
inline constexpr const char* kPlainKavoScript = "xrs/lobby_kavo_plain.xrs";

struct SViewResult {
  int32_t m_Done = 0, m_TableId = 0, m_Start = 0, m_Extra = 0;
};

class CTableViewTest : public CCasinoTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The game's lobby script as the folder holds it (xrs/lobby_test.xrs); tests edit it before Init.
  std::string Script() const;
  void WriteScript(const std::string& text) const;
  // Replaces a text of the script that must hold it.
  void EditScript(const std::string& from, const std::string& to) const;

  // The client, the nodes and the fake; false when any of them does not stand.
  bool StartAll();
  // The client and its node to the fake hosted as a process of its own behind a loopback link.
  bool StartHosted();
  // The join exchange's script and log, wherever the fake stands.
  void OnJoin(CFakeJoins::EReply reply);
  void OnCreate(CFakeJoins::EReply reply, int32_t grantedId, const std::string& message = "");
  std::vector<CFakeJoins::SJoin> Joins();
  std::vector<CFakeJoins::SCreate> Creates();
  // Everything the window sent has reached the fake and been answered, so an empty log means
  // nothing was sent. The answers are not handed to the window.
  bool Settle();
  // The table in the fake's model, wherever it stands; false when the fake did not take it.
  bool PutTable(const SFakeTable& table);
  // Init with m_Start (its game and node filled in); the result.
  int32_t InitView();
  // The window InitView makes: the plain table window, or the room view in the room's tests.
  virtual std::unique_ptr<CTableViewBase> MakeView();
  // StartAll (unless started), three tables of kViewBase (the first with seats 0 and 3 taken), InitView, and
  // frames until the list shows the first table.
  bool OpenWithTables();
  // One pass: the display and timers, the fake, the window.
  virtual void Frame();
  // Frames until done() holds or the window reports done; false when neither came in passes
  // (hosted: in half a minute).
  bool RunUntil(const std::function<bool()>& done, int32_t passes = 2000);
  // Frames until the window reports done.
  bool RunToDone(int32_t passes = 2000) { return RunUntil([] { return false; }, passes); }

  GamestxtCFVModule m_Game;
  STableViewStart m_Start;
  std::unique_ptr<CTableViewBase> m_pView;
  std::unique_ptr<CCommNode> m_pNode;
  CFakeUserProcess m_Fake;
  CFakeTables m_Tables;
  CFakeJoins m_Joins;
  CHostedUserProcess m_Hosted;
  SViewResult m_Result;
};

// A table of kViewBase + number, of that kind, with kViewSeats seats: the seats listed taken by
// players 100 + seat (or by the seat's player id when given), with the seat states given.
SFakeTable ViewTable(int32_t number, int32_t kind, const std::vector<SFakeSeat>& seats);
