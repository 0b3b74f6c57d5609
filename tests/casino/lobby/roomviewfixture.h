// The room view on the headless display against the fake user process: the table window's
// fixture with the room view in place of the plain window, the blackjack games' own lobby and
// limits scripts, and the fake's jackpots beside its tables.
#pragma once

#include <cstdint>
#include <string>

#include "casino/lobby/tablecell.h"
#include "casino/lobby/tablejoinview.h"
#include "support/comm/fakejackpots.h"
#include "tableviewfixture.h"

inline constexpr int32_t kRoomSize = 8;

class CRoomViewTest : public CTableViewTest {
 protected:
  void SetUp() override;
  std::unique_ptr<CTableViewBase> MakeView() override { return std::make_unique<CTableJoinView>(); }

  CTableJoinView& Room() const { return static_cast<CTableJoinView&>(*m_pView); }
  // Cell k of the room (from 1); the test fails when it is missing.
  CTableCell& Cell(int32_t number) const;
  // The shipped room script as the folder holds it, with one text replaced (which it must hold).
  void EditRoomScript(const std::string& from, const std::string& to) const;
  // StartAll (unless started), InitView, and frames until the room's list is in.
  bool OpenRoom();
  // Frames until every list asked for is in and the cells are drawn from it.
  bool RoomListed();
  // The jackpots of the demo: three growing amounts the room's jackpot list shows.
  void ServeJackpots();

  CFakeJackpots m_Jackpots;
};

// The controls' state (2 normal, 4 disabled, 5 hidden...), or -1 for none.
int32_t StateOf(CControlBase* control);
std::string TextOf(CControlBase* control);
