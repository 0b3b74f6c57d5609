/*
 * Runs the member-details form as a modal loop. Run keeps the links and names it is given, creates
 * the dialog, reads the options and picks the first step: ask the server for an existing member,
 * or edit (or first fill from file) for a new one. Each pass then services the system, the local
 * process and the link, takes replies, and lets Step carry out the current step until the form is
 * saved, fails, is cancelled or the program quits. The dialog's Callback sends clicks to Command,
 * which sets the next step or moves the icon, and Apply decides between sending at once and
 * confirming first.
 */
#include "casino/account/memberinfo.h"

#include <cstdlib>
#include <cstring>

#include "casino/account/idverification.h"
#include "casino/account/memberids.h"
#include "casino/account/namepasschange.h"
#include "casino/localuser/userprocessnode.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/controltext.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "ostrel/base/dates.h"
#include "ostrel/base/xstring.h"
#include "ostrel/crypto/random.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/sound/milessample.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"

namespace {
// A null text gives an empty string; otherwise at most `most` characters are kept, so a
// 120-character name becomes 99 with MEMBER_ACCOUNT_TEXT_MAX.
std::string Bounded(const char* text, size_t most) { return text ? std::string(text, strnlen(text, most)) : ""; }
}  // namespace

CMemberInfo::CMemberInfo() = default;

// Releases the sub-dialogs before the main dialog, in the same order as the end of Run.
CMemberInfo::~CMemberInfo() {
  m_pProtection.reset();
  m_pConfirm.reset();
  m_pDialog.reset();
}

int32_t CMemberInfo::Run(CCommRemoteClient* link, CCommNode* infoNode, CUserProcessNode* local, CMilesSample* click,
                         const char* userName, const char* password, int32_t newMember, const char* extraDetails) {
  // Without an info node nothing can be asked or saved, so Run fails before storing any state.
  if (!infoNode) return 0;
  m_pLink = link;
  m_pInfoNode = infoNode;
  m_pLocal = local;
  m_pClick = click;
  m_UserName = Bounded(userName, MEMBER_ACCOUNT_TEXT_MAX);
  m_Password = Bounded(password, MEMBER_ACCOUNT_TEXT_MAX);
  m_ExtraDetails = extraDetails ? extraDetails : "";
  m_NewMember = newMember ? 1 : 0;
  // An existing member already has a country; a new one starts with none chosen until the combo's
  // prompt is replaced by a real choice.
  m_CountryChosen = m_NewMember ? 0 : 1;
  if (!Create(Callback)) return 0;
  // For fun no winnings are sent anywhere: the heading says what the details are for.
  if (!m_pLink) SetField(IDC_MEMBER_HEADING, GetMainString(STR_MEMBER_FORFUN_HEADING, Field(IDC_MEMBER_HEADING).c_str()));
  // Input is off while the options are read; an existing member's form stays off here while
  // STEP_ASK requests the stored details.
  m_pDialog->Enable(0);
  // Options that cannot be read close the form and Run returns 0 without entering the loop.
  if (!ReadOptions()) {
    m_pDialog.reset();
    return 0;
  }
  if (!m_NewMember) {
    m_Step = STEP_ASK;
  } else {
    m_Step = m_FromFile ? STEP_FROM_FILE : STEP_EDIT;
    m_pDialog->Enable(1);
    // The random icon is picked only when the male count is positive; DrawIcon clamps whatever
    // index results.
    if (m_RandomNewUserIcon && m_Icons.m_Male > 0) m_IconIndex = static_cast<int32_t>(xRand(m_Icons.m_Male));
    DrawIcon();
  }
  // The states are set again now that m_FromFile and the first step are known.
  SetControlStates(0, 0);
  FocusFirstField();
  // Replies are taken before Step runs, so a reply that arrives during a pass changes the step
  // before that pass's step action.
  for (;;) {
    xHandler();
    if (m_pLocal) m_pLocal->Ticker();
    if (m_pLink) m_pLink->NonBlockedHandler();
    HandleReplies();
    Step();
    // Only the three final steps or a quit request, which counts as a cancel, leave the loop.
    if (m_Step == STEP_SAVED || m_Step == STEP_FAILED || m_Step == STEP_CANCELLED) break;
    if (xDoUserWantToQuit()) {
      m_Step = STEP_CANCELLED;
      break;
    }
  }
  // The sub-dialogs go first, then the main dialog is hidden and released; only STEP_SAVED returns
  // 1.
  m_pProtection.reset();
  m_pConfirm.reset();
  if (m_pDialog) m_pDialog->HideWindow();
  m_pDialog.reset();
  return m_Step == STEP_SAVED ? 1 : 0;
}

void CMemberInfo::Step() {
  // The time-out counts loop passes, not time: with a setting of 300 the wait fails on the 301st
  // pass without a change of step.
  const uint32_t timeout = GetClientSettings().m_NetworkMaxTimeout;
  switch (m_Step) {
    case STEP_ASK:
      // If SendInit fails nothing is sent, but the step still waits, so the wait ends in the
      // failure notice.
      if (m_pInfoNode->SendInit()) {
        m_pInfoNode->NewItem("GetUserInfo", KEND);
        m_pInfoNode->SendKCBLPacket();
      }
      m_Passes = 0;
      m_Step = STEP_WAIT;
      break;
    case STEP_CONFIRM:
      // 0 means the confirmation has no answer yet; 1 sends the details, 2 goes back to editing.
      if (m_ConfirmAnswer == 0) break;
      m_pConfirm.reset();
      m_Step = m_ConfirmAnswer == 1 ? STEP_SEND : STEP_EDIT;
      break;
    case STEP_NAMEPASS: {
      // Only an online existing member can change name and password; the new values replace the
      // kept ones, bounded as in Run, only when the change dialog succeeds, and every case returns
      // to editing.
      NamePassChangeDialog change;
      if (m_pLink && !m_NewMember &&
          change.Run(m_pLink, m_pInfoNode, m_pLocal, m_pClick, m_UserName.c_str(), m_Password.c_str())) {
        m_UserName = Bounded(change.GetNewName().c_str(), MEMBER_ACCOUNT_TEXT_MAX);
        m_Password = Bounded(change.GetNewPassword().c_str(), MEMBER_ACCOUNT_TEXT_MAX);
      }
      m_Step = STEP_EDIT;
      break;
    }
    case STEP_APPLY:
      // A failed GetWindowData returns to editing; otherwise Apply chooses the next step.
      if (GetWindowData()) Apply();
      else m_Step = STEP_EDIT;
      break;
    case STEP_SEND:
      // Input is off while the details are sent and the reply awaited.
      m_pDialog->Enable(0);
      SendUserInfo();
      m_Passes = 0;
      m_Step = STEP_WAIT;
      break;
    case STEP_WAIT:
      if (++m_Passes > timeout) m_Step = Wait("Unable to get user information", "INFO");
      break;
    case STEP_FROM_FILE:
      FillFromFile();
      m_Step = STEP_EDIT;
      break;
    case STEP_AGE: {
      TDate today{};
      GetCurrentDate(&today);
      if (m_pInfoNode->SendInit()) {
        // The age sent is computed from the kept birth year, month and day on today's date.
        m_pInfoNode->NewItem("AgeVerification", KLONG, xAgeOnDate(m_BirthYear, m_BirthMonth, m_BirthDay, today), KEND);
        m_pInfoNode->SendKCBLPacket();
      }
      m_Passes = 0;
      m_Step = STEP_AGE_WAIT;
      break;
    }
    case STEP_AGE_WAIT:
      // The caption keeps its trailing blank, as the casino's servers' own notices have it.
      if (++m_Passes > timeout) m_Step = Wait("Unable to do age verification", "INFO ");
      break;
    case STEP_PROTECTION:
      // If the protection dialog cannot be created the form fails; otherwise its Handler runs each
      // pass until it returns 0.
      m_pProtection = std::make_unique<CPlayerProtectionDialog>();
      if (m_pProtection->Create(GetMainResources(), m_pInfoNode, this)) {
        m_Step = STEP_PROTECTION_RUN;
      } else {
        m_pProtection.reset();
        m_Step = STEP_FAILED;
      }
      break;
    case STEP_PROTECTION_RUN:
      if (!m_pProtection->Handler()) m_Step = STEP_PROTECTION_END;
      break;
    case STEP_PROTECTION_END:
      m_pProtection.reset();
      m_Step = STEP_EDIT;
      break;
    default:
      break;
  }
}

// Blocks until the notice is closed, then returns STEP_FAILED for the caller to assign to m_Step.
int32_t CMemberInfo::Wait(const char* text, const char* caption) {
  ShowAndWait(caption, text, IDD_CLIENTMSG);
  return STEP_FAILED;
}

void CMemberInfo::ShowAndWait(const char* caption, const char* text, int32_t dialogId) {
  // If the notice cannot be shown this returns at once; otherwise it keeps servicing the system,
  // the local process and the link while the notice is open, and a quit request also ends the
  // wait.
  if (!ShowClientMessageEx(caption, text, 0, dialogId)) return;
  while (IsClientMessageOpen() && !xDoUserWantToQuit()) {
    xHandler();
    if (m_pLocal) m_pLocal->Ticker();
    if (m_pLink) m_pLink->NonBlockedHandler();
  }
}

void CMemberInfo::Apply() {
  // Sending is the default; the checks below can replace it with confirming or editing.
  m_Step = STEP_SEND;
  // Play for fun sends at once: no confirmation, no document, no age check.
  if (!m_pLink) return;
  if (m_NewMember) {
    m_Step = STEP_CONFIRM;
    // The identity record gets today's date as its server date only when it has none yet.
    if (!*m_IdRecord.sGetServerDate()) {
      BDate today;
      char text[BDATE_TEXT_SIZE];
      today.GetDate(text);
      m_IdRecord.SetServerDate(text);
    }
    // Cancelling the identity check or failing to show the confirmation goes back to editing;
    // otherwise STEP_CONFIRM waits for the answer.
    if (RunIdVerification(GetMainResources(), &m_IdRecord) == IDVER_CANCELLED || !ShowConfirmation())
      m_Step = STEP_EDIT;
    return;
  }
  // An existing member whose address did not change sends without a confirmation.
  if (!AddressChanged()) return;
  m_Step = STEP_CONFIRM;
  if (!ShowConfirmation()) m_Step = STEP_EDIT;
}

void CMemberInfo::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  // The dialog was created with this object as its user pointer, so the static callback reaches
  // the instance through it.
  auto* self = static_cast<CMemberInfo*>(user);
  if (!self) return;
  if (event == GUIMSG_COMMAND) {
    self->Command(controlId);
    return;
  }
  // Any change to the typed year or the chosen month or day recomputes the shown age.
  if ((controlId == IDC_MEMBER_BIRTHYEAR && event == GUIMSG_TEXTCHANGED) ||
      ((controlId == IDC_MEMBER_BIRTHMONTH || controlId == IDC_MEMBER_BIRTHDAY) && event == GUIMSG_SELCHANGE)) {
    self->ShowTypedAge();
    return;
  }
  if (controlId == IDC_MEMBER_COUNTRY && event == GUIMSG_SELCHANGE) {
    // For a new member the prompt entry goes on the first country selection while it is still
    // shown.
    if (self->m_NewMember && self->m_SelectEntryShown) self->RemoveSelectEntry();
    return;
  }
  if ((controlId == IDC_MEMBER_MALE || controlId == IDC_MEMBER_FEMALE) &&
      (event == GUIMSG_CHECKED || event == GUIMSG_UNCHECKED || event == GUIMSG_SELCHANGE)) {
    // The radios tell both the chosen and the unchosen one: the chosen one names the gender.
    const int32_t gender = self->IsTicked(IDC_MEMBER_MALE) ? 0 : 1;
    // A repeated event for the same gender keeps the icon; a real change starts again at index 0
    // of the other gender's icons.
    if (gender == self->m_Gender) return;
    self->m_Gender = gender;
    self->m_IconIndex = 0;
    self->DrawIcon();
  }
}

void CMemberInfo::Command(int32_t controlId) {
  // Only these buttons play the click; the protection and confirmation buttons are silent.
  const bool sounds = controlId == IDC_MEMBER_OK || controlId == IDC_MEMBER_CANCEL || controlId == IDC_MEMBER_CLOSE ||
                      controlId == IDC_MEMBER_NAMEPASS || controlId == IDC_MEMBER_ICONPREV ||
                      controlId == IDC_MEMBER_ICONNEXT;
  if (sounds && m_pClick) m_pClick->Start(0, 0);
  switch (controlId) {
    case IDC_MEMBER_OK: m_Step = STEP_APPLY; break;
    case IDC_MEMBER_CANCEL:
    case IDC_MEMBER_CLOSE: m_Step = STEP_CANCELLED; break;
    case IDC_MEMBER_NAMEPASS: m_Step = STEP_NAMEPASS; break;
    case IDC_MEMBER_PROTECTION: m_Step = STEP_PROTECTION; break;
    case IDC_MEMBER_ICONPREV:
      // Both arrows clamp the new index, so it cannot step past either end of the gender's icons.
      m_IconIndex = xClampIconIndex(m_Icons, m_Gender, m_IconIndex - 1);
      DrawIcon();
      break;
    case IDC_MEMBER_ICONNEXT:
      m_IconIndex = xClampIconIndex(m_Icons, m_Gender, m_IconIndex + 1);
      DrawIcon();
      break;
    // The confirmation's buttons arrive here too and set the answer that STEP_CONFIRM reads.
    case IDC_MEMBERCONFIRM_OK: m_ConfirmAnswer = 1; break;
    case IDC_MEMBERCONFIRM_BACK: m_ConfirmAnswer = 2; break;
    default: break;
  }
}

// ---- small helpers on the dialog's controls ----

std::string CMemberInfo::Field(int32_t controlId) const {
  // No dialog or no text gives an empty string.
  const char* text = m_pDialog ? m_pDialog->GetTextBuffer(controlId, 0) : nullptr;
  return xTextOrEmpty(text);
}

void CMemberInfo::SetField(int32_t controlId, const std::string& text) {
  xSetControlText(m_pDialog.get(), controlId, text.c_str());
}

int32_t CMemberInfo::Selected(int32_t controlId) const {
  CControlBase* control = m_pDialog ? m_pDialog->GetCtrl(controlId) : nullptr;
  // A control that is not found reads as selection 0.
  return control ? control->GetSelected() : 0;
}

int32_t CMemberInfo::IsTicked(int32_t controlId) const {
  CControlBase* control = m_pDialog ? m_pDialog->GetCtrl(controlId) : nullptr;
  return control && control->GetState() == XGUI_CHECKED ? 1 : 0;
}

void CMemberInfo::Tick(int32_t controlId, int32_t on) {
  CControlBase* control = m_pDialog ? m_pDialog->GetCtrl(controlId) : nullptr;
  // A disabled control keeps its state, so ticking never revives it.
  if (control && control->GetState() != XGUI_DISABLED) control->SetState(on ? XGUI_CHECKED : XGUI_UNCHECKED);
}

void CMemberInfo::ShowTypedAge() {
  TDate today{};
  GetCurrentDate(&today);
  const std::string year = Field(IDC_MEMBER_BIRTHYEAR);
  const int32_t month = Selected(IDC_MEMBER_BIRTHMONTH), day = Selected(IDC_MEMBER_BIRTHDAY);
  // While the date is not yet a whole one, the field keeps what it showed.
  if (xCheckBirthDate(year.c_str(), month, day, today) != 0) return;
  // The year field is read with atoi, which the date check above has already accepted as a whole
  // date.
  SetField(IDC_MEMBER_AGE, xShownAgeText(xAgeOnDate(std::atoi(year.c_str()), month, day, today)));
}

int32_t CMemberInfo::Refuse(int32_t messageId) {
  // Shows the refusal with the form's title and the given message, and returns 0 so a check can
  // return its result directly.
  ShowClientMessageEx(GetMainString(STR_MEMBER_TITLE, ""), GetMainString(messageId, ""), 0, IDD_MEMBER_NOTICE);
  return 0;
}
