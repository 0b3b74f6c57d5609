#include "support/comm/fakehostile.h"

#include "ostrel/kcbl/kcbl.h"
#include "support/comm/fakeuserprocess.h"

void CFakeHostileTraffic::Add(const std::string& input) {
  const std::string open = "{ = PrivatePlayerData, Cashier, " + std::to_string(m_LoginValue) + ", 0\n";
  m_Pieces.push_back({EKind::Raw, input});
  for (const std::string& record : {input, open + input + "\n}\n", open + "{ = CashierScript\n" + input + "\n}\n}\n"}) {
    // A record that is no KCBL text ends the cashier ("an unstable state"), so those come last.
    CKCBL kcbl;
    const bool readable = kcbl.Import(record.c_str(), static_cast<int32_t>(record.size())) != 0;
    (readable ? m_Pieces : m_Unreadable).push_back({EKind::Record, record});
  }
  m_Told = false;
}

bool CFakeHostileTraffic::Play(CFakeUserProcess& fake) {
  if (m_Pieces.empty() && !m_Unreadable.empty()) {
    m_Pieces.swap(m_Unreadable);
  }
  if (m_Pieces.empty()) {
    if (!m_Told && fake.m_OnEvent) fake.m_OnEvent("hostile done");
    m_Told = true;
    return false;
  }
  const SPiece piece = m_Pieces.front();
  m_Pieces.pop_front();
  // A piece the link or node cannot take now is lost, as a flood's would be.
  if (piece.m_Kind == EKind::Raw)
    fake.SendRaw(piece.m_Bytes);
  else
    fake.Push(piece.m_Bytes);
  return true;
}
