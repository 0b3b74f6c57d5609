// The comp program's road: opened from the lobby with a please-wait window and "GetCompOptions",
// then led by the server's replies to the points window or a program's info window, and back to
// the lobby when it closes or fails.
#include <cstring>

#include "casino/mainclient/compids.h"
#include "casino/mainclient/findreply.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "common/tables/iconcell.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
// The texts of the replies, with their terminators.
constexpr size_t kTypeSize = 21;
constexpr size_t kCompMessageSize = 257;

// Value n of the record's current item cut to size - 1 characters; empty when missing.
std::string ItemText(CKCBL& record, int32_t n, size_t size) {
  const char* text = n < record.GetNumStrings() ? record.GetString(n) : nullptr;
  return text ? std::string(text, strnlen(text, size - 1)) : std::string();
}

}  // namespace

void CMainClient::OpenCompProgram() {
  SetLobbyActive(0);
  m_bCompOpen = 1;
  ShowCompWait();
}

void CMainClient::ShowCompWait() {
  // Without its window the program still asks: the reply opens the next one.
  auto wait = std::make_unique<CDialog>();
  if (wait->Create(GetMainResData(), IDD_COMP_WAIT, nullptr, 0, this)) m_pCompWait = std::move(wait);
  SendInfoRequest(COMP_GET_OPTIONS);
}

void CMainClient::CloseCompProgram() {
  ClearCompWindows();
  m_pCompWait.reset();
  m_bCompOpen = 0;
  SetLobbyActive(1);
  m_nState = MC_LOBBY;
}

void CMainClient::HandleCompReplies(CKCBL& record) {
  if (m_bCompOpen && FindReply(record, COMP_GET_OPTIONS)) HandleCompOptions(record);
  if (m_bCompOpen && FindReply(record, COMP_GET_POINTS)) DisplayCompWindow(record);
  if (m_bCompOpen && FindReply(record, COMP_CONVERT_POINTS)) {
    HandleCompMessage(record, COMP_CONVERT_POINTS, 1, "Convert points", NOTICE_ICON_INFORMATION);
    ClearCompWindows();
    ShowCompWait();
  }
  if (m_bCompOpen && FindReply(record, COMP_ERROR)) {
    HandleCompMessage(record, COMP_ERROR, 0, "Error", TABLE_ICON_ERROR);
    CloseCompProgram();
  }
  if (m_pCompHistory && FindReply(record, COMP_GET_HISTORY)) DisplayCompHistoryWindow(record);
  if (m_pCompHistory && FindReply(record, COMP_GET_CASHBACK_HISTORY)) DisplayCompCashBackHistoryWindow(record);
  record.MainChunk();
}

void CMainClient::HandleCompOptions(CKCBL& record) {
  const std::string type = ItemText(record, 0, kTypeSize);
  int32_t flag = 0;
  if (record.GetNumStrings() > 1 && !record.GetLong(1, &flag)) flag = 0;
  m_CompInfoText = ItemText(record, 3, COMP_INFO_TEXT_SIZE);
  if (type == COMP_TYPE_POINTS) {
    if (flag == 0) SendInfoRequest(COMP_GET_POINTS);
    else ShowCompInfoWindow(IDD_COMP_POINTS_INFO);
  } else if (type == COMP_TYPE_CASHBACK) {
    ShowCompInfoWindow(IDD_COMP_CASHBACK_INFO);
  }
}

void CMainClient::HandleCompMessage(CKCBL& record, const char* keyword, int32_t textValue, const char* caption,
                                    int32_t icon) {
  FindReply(record, keyword);
  const std::string text = ItemText(record, textValue, kCompMessageSize);
  m_ClientMessage.Show(GetMainResData(), caption, text.c_str(), icon);
}

int32_t CMainClient::MakeCompWindow(std::unique_ptr<CDialog>& slot, int32_t section, const char* failureCaption) {
  slot = std::make_unique<CDialog>();
  if (slot->Create(GetMainResData(), section, m_pLobbyCallback, 0, this)) return 1;
  slot.reset();
  m_ClientMessage.Show(GetMainResData(), failureCaption, "Resource data is missing!", TABLE_ICON_ERROR);
  CloseCompProgram();
  return 0;
}

int32_t CMainClient::OpenCompHistoryWindow(int32_t section) {
  const bool cashBack = section == IDD_COMP_CASHBACK_HISTORY;
  if (!MakeCompWindow(m_pCompHistory, section,
                      cashBack ? "Error creating \"Comp Program Cash Back History\" window"
                               : "Error creating \"Comp Program History\" window"))
    return 0;
  SendInfoRequest(cashBack ? COMP_GET_CASHBACK_HISTORY : COMP_GET_HISTORY);
  return 1;
}

void CMainClient::CloseCompHistoryWindow() { m_pCompHistory.reset(); }
