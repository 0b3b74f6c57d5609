// Play for fun on a practice database that could not be opened. A damaged one is offered to be set
// aside (kept beside, renamed) so that a new one with new practice money can be made; any other
// cause is told as it is, since no new file would mend it. The start screen stays either way, and
// real money stays open.
#include <string>

#include "casino/localuser/practicedatabase.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/controltext.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "common/tables/iconcell.h"
#include "ostrel/system/sysservices.h"
#include "platform/files/fileproblem.h"

namespace {
constexpr char kUnreadable[] = "Your practice money cannot be read";
constexpr char kNotSetAside[] = "The damaged practice money could not be set aside";

std::string QuestionNote() {
  std::string note = PlatformFileProblemText(kUnreadable, EFileProblem::Damaged, xPracticeDatabaseFile());
  note += "\n\nStart anew with new practice money? The damaged file is kept beside it as \"" +
          xPracticeDatabaseAsideName() + "\". Real money is not touched.";
  return note;
}
}  // namespace

int32_t CMainClient::OfferNewPracticeDatabase(const c2stovaError& failure) {
  m_nMoneyMode = 0;
  m_nStartupStep = MC_STEP_STARTDIALOG;
  if (!xPracticeDatabaseDamaged(failure)) {
    ShowClientMessage(NOTICE_FORFUN_CAPTION, xPracticeDatabaseFailureText(failure).c_str(), TABLE_ICON_WARNING);
    return 1;
  }
  if (xPracticeDatabaseAsideName().empty() || !OpenLobbyModalDialog(IDD_PRACTICE_DAMAGED)) {
    ShowClientMessage(NOTICE_FORFUN_CAPTION, PlatformFileProblemText(kUnreadable, EFileProblem::Damaged, xPracticeDatabaseFile()).c_str(),
                      TABLE_ICON_WARNING);
    return 1;
  }
  xSetControlText(m_pLobbyModal.get(), IDC_PRACTICE_NOTE, QuestionNote().c_str());
  m_nStartupStep = MC_STEP_PRACTICEDAMAGED;
  return 1;
}

int32_t CMainClient::StepPracticeDamaged() {
  if (xDoUserWantToQuit()) {
    CloseLobbyModalDialog(1);
    m_nStartupStep = MC_STEP_QUIT;
    return 1;
  }
  if (m_pLobbyModal && m_nDialogResult == LOBBY_DIALOG_OPEN) return 1;
  const int32_t answer = m_nDialogResult;
  CloseLobbyModalDialog(1);
  m_nDialogResult = LOBBY_DIALOG_OPEN;
  m_nStartupStep = MC_STEP_STARTDIALOG;
  if (answer != LOBBY_DIALOG_YES) return 1;
  const SPracticeSetAside aside = xSetPracticeDatabaseAside();
  if (aside.m_Done) {
    m_nStartupStep = MC_STEP_FORFUN;
    return 1;
  }
  ShowClientMessage(NOTICE_FORFUN_CAPTION, PlatformFileProblemText(kNotSetAside, aside.m_Problem, aside.m_File).c_str(), TABLE_ICON_WARNING);
  return 1;
}
