/*
 * Asks the player once for a campaign code and stores it through the campaign file. Run first
 * decides whether the dialog is needed at all. A readable code ends it, and without the
 * installer's marker file a blank code is stored instead. Otherwise Callback turns button commands
 * into m_State. Run's loop, one frame a pass, moves that state on: OK_PRESSED leads to TakeCode,
 * SAVING to SaveCode, and SAVED or CANCELLED closes the dialog.
 */
#include "casino/startup/campaigncode.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "casino/connection/messagewindow.h"
#include "casino/mainclient/controltext.h"
#include "casino/startup/clientresources.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/milessample.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrel/system/debug.h"
#include "platform/files/fileproblem.h"
#include "platform/files/resolver.h"

namespace {
constexpr const char* kSaveFailed = "Unable to save campaign code.";

// True only when the file can be opened for reading; the handle is closed at once.
bool CanOpen(const char* name) {
  FILE* file = PlatformOpenFile(name, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// The whole file; false when it cannot be opened or read.
bool ReadWholeText(const char* name, std::string& text) {
  FILE* file = PlatformOpenFile(name, "rb");
  if (!file) return false;
  text.clear();
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// The resource's words, the real cause and the file, and that the code counts for this run.
void ReportSaveFailure(CMilesSample* click, EFileProblem problem) {
  std::string what = GetMainString(STR_CAMPAIGN_SAVE_FAILED, kSaveFailed);
  while (!what.empty() && (what.back() == '.' || what.back() == ' ')) what.pop_back();
  const std::string text =
      PlatformFileProblemText(what, problem, PlatformFileFullName(CAMPAIGN_FILE)) + "\n" + CAMPAIGN_CODE_KEPT;
  MessageWindow window(click);
  window.Show(text.c_str(), MESSAGEWINDOW_PLAIN);
}
}  // namespace

CampaignCodeDialog::CampaignCodeDialog() = default;
CampaignCodeDialog::~CampaignCodeDialog() = default;

int32_t CampaignCodeDialog::Run(CMilesSample* clickSound) {
  m_pClick = clickSound;
  char stored[CAMPAIGN_CODE_MAX + 1];
  if (ReadCampaignFile(stored)) return 1;
  if (!CanOpen(CAMPAIGN_MARKER_FILE)) return StoreBlankCode();
  if (!OpenDialog()) return 0;
  m_State = EDITING;
  for (;;) {
    // A program asked to quit leaves the question unanswered, as a cancel does.
    if (xHandler() != 0 || xDoUserWantToQuit()) m_State = CANCELLED;
    switch (m_State) {
      case OK_PRESSED:
        // TakeCode runs in one pass and SaveCode in the next, so a quit seen between them still
        // cancels and nothing is written.
        TakeCode();
        break;
      case SAVING:
        SaveCode();
        break;
      case SAVED:
      case CANCELLED: {
        const int32_t result = m_State == SAVED ? 1 : 0;
        // Both endings hide and release the dialog before returning: SAVED gives 1 and CANCELLED
        // gives 0.
        m_pDialog->HideWindow();
        m_pDialog.reset();
        return result;
      }
      default:
        break;
    }
  }
}

int32_t CampaignCodeDialog::StoreBlankCode() {
  char blanks[CAMPAIGN_CODE_MAX + 1];
  // CAMPAIGN_CODE_MAX blanks, terminated, are the code stored when none is asked for; the result
  // is 1 whether or not the file took them.
  std::memset(blanks, ' ', CAMPAIGN_CODE_MAX);
  blanks[CAMPAIGN_CODE_MAX] = '\0';
  // Nothing the player chose is lost where the file cannot take it: the blanks count for the run.
  if (!WriteCampaignFile(blanks)) xprintf("CampaignCodeDialog: %s cannot be written; the blank code is kept for this run", CAMPAIGN_FILE);
  return 1;
}

int32_t CampaignCodeDialog::OpenDialog() {
  CResData* res = GetMainResources();
  if (!res) return 0;
  m_pDialog = std::make_unique<CDialog>();
  if (!m_pDialog->Create(res, IDD_CAMPAIGNCODE, Callback, 0, this)) {
    m_pDialog.reset();
    return 0;
  }
  // The code field gets the focus when the dialog has one; the suggestion text is shown only when
  // its file reads whole.
  if (CControlBase* field = m_pDialog->GetCtrl(IDC_CAMPAIGN_CODE)) m_pDialog->SetFocus(field);
  if (ReadWholeText(CAMPAIGN_SUGGESTION_FILE, m_Suggestion))
    xSetControlText(m_pDialog.get(), IDC_CAMPAIGN_SUGGESTION, m_Suggestion.c_str());
  return 1;
}

void CampaignCodeDialog::TakeCode() {
  // The buffer is zeroed first, so a copy of at most CAMPAIGN_CODE_MAX bytes stays terminated;
  // typed "ab12" is stored as "AB12".
  std::memset(m_Code, 0, sizeof m_Code);
  if (const char* text = m_pDialog->GetTextBuffer(IDC_CAMPAIGN_CODE, 0))
    std::memcpy(m_Code, text, strnlen(text, CAMPAIGN_CODE_MAX));
  xStrUpperCase(m_Code);
  m_State = SAVING;
}

void CampaignCodeDialog::SaveCode() {
  EFileProblem problem = EFileProblem::None;
  // A code the file cannot take counts for the run; asking again would not make the folder
  // writable.
  if (!WriteCampaignFile(m_Code, &problem)) ReportSaveFailure(m_pClick, problem);
  m_State = SAVED;
}

void CampaignCodeDialog::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<CampaignCodeDialog*>(user);
  if (!self || event != GUIMSG_COMMAND) return;
  // The click plays on any command, but only the OK and cancel controls change the state.
  if (self->m_pClick) self->m_pClick->Start(0, 0);
  if (controlId == IDC_CAMPAIGN_OK) self->m_State = OK_PRESSED;
  if (controlId == IDC_CAMPAIGN_CANCEL) self->m_State = CANCELLED;
}
