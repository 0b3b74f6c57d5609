/*
 * Builds the room-view fixture on top of the table-view one. SetUp stages the games list beside
 * the program and points the game at the room's lobby and limits scripts. OpenRoom starts
 * everything once, initialises the view, then runs frames until RoomListed holds. The remaining
 * helpers fetch cells, patch the staged room script, serve three jackpots and read a control's
 * state or text.
 */
#include "roomviewfixture.h"

#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "support/testpaths.h"

void CRoomViewTest::SetUp() {
  CTableViewTest::SetUp();
  // The games list as the build stages it: the settings panel finds the game in it.
  for (const char* file : {"games.xrs", "modstatus.lst"})
    m_Folder.Write(file, ReadWholeFile(std::string(VORRIN_DIST_DIR) + "/" + file));
  m_Game.SetRespath("xrs/lobby_kavo.xrs");
  m_Game.SetLimitpath("xrs/kavo_limits.xrs");
  m_Start.m_PlayerName = "Marguerite";
  m_Start.m_PlayerGender = 1;
  m_Start.m_PlayerIcon = 2;
}

CTableCell& CRoomViewTest::Cell(int32_t number) const {
  CTableCell* cell = Room().Cell(number);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void.
  EXPECT_NE(cell, nullptr) << "cell " << number;
  static CTableCell* none = nullptr;
  return cell ? *cell : *none;
}

void CRoomViewTest::EditRoomScript(const std::string& from, const std::string& to) const {
  const std::string file = "xrs/lobby_kavo.xrs";
  std::string script = ReadWholeFile(m_Folder.File(file));
  const size_t at = script.find(from);
  // On failure ASSERT returns at once, leaving the staged script unwritten.
  ASSERT_NE(at, std::string::npos) << "the room script holds no \"" << from << "\"";
  // Only the first occurrence of the text is replaced.
  script.replace(at, from.size(), to);
  m_Folder.Write(file, script);
}

bool CRoomViewTest::RoomListed() {
  return RunUntil([this] {
    TableList* list = m_pView->GetTableList();
    // Every list asked for is in, and the room drawn from it.
    return list && !list->IsUpdateWanted() && list->GetTablesToCome() == 0 &&
           list->GetListsReceived() >= list->GetUpdatesSent() &&
           StateOf(m_pView->GetWindow()->GetCtrl(TABLEVIEW_INFODESK)) == 2;
  });
}

bool CRoomViewTest::OpenRoom() {
  // Short-circuit: StartAll runs only while no node exists, so reopening reuses the started
  // client.
  if (!m_pNode && !StartAll()) return false;
  return InitView() == 1 && RoomListed();
}

void CRoomViewTest::ServeJackpots() {
  m_Jackpots.SetJackpot(11, "4821.35", "187.40");
  m_Jackpots.SetJackpot(12, "26744.90", "421.00");
  m_Jackpots.SetJackpot(13, "131250.05", "1310.15");
  m_Jackpots.Serve(m_Fake);
}

// A null control reads as -1, a state no control has.
int32_t StateOf(CControlBase* control) { return control ? control->GetState() : -1; }

std::string TextOf(CControlBase* control) {
  // Both a null control and a null buffer yield an empty string.
  const char* text = control ? control->GetTextBuffer(0) : nullptr;
  return text ? text : "";
}
