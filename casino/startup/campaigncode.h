// The campaign code dialog: when the installer left "inscam.cas", the player is asked once, before
// the first login, for the code of the campaign that brought him; it is kept in "cam.cas".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "casino/startup/campaignfile.h"

class CDialog;
class CMilesSample;

inline constexpr const char CAMPAIGN_MARKER_FILE[] = "inscam.cas";
inline constexpr const char CAMPAIGN_SUGGESTION_FILE[] = "instcode.txt";
inline constexpr int32_t IDD_CAMPAIGNCODE = 4070;
inline constexpr int32_t IDC_CAMPAIGN_CODE = 4071;
inline constexpr int32_t IDC_CAMPAIGN_SUGGESTION = 4072;
inline constexpr int32_t IDC_CAMPAIGN_OK = 101;
inline constexpr int32_t IDC_CAMPAIGN_CANCEL = 106;
inline constexpr int32_t STR_CAMPAIGN_SAVE_FAILED = 12081;
// After the cause, when the file cannot take the code.
inline constexpr const char CAMPAIGN_CODE_KEPT[] = "The code counts until you close the casino.";

class CampaignCodeDialog {
 public:
  enum EState : int32_t { EDITING = 0, OK_PRESSED = 1, SAVING = 2, SAVED = 3, CANCELLED = 4 };

  CampaignCodeDialog();
  ~CampaignCodeDialog();
  CampaignCodeDialog(const CampaignCodeDialog&) = delete;
  CampaignCodeDialog& operator=(const CampaignCodeDialog&) = delete;

  // 1 when a code is stored or none is needed (a code the file cannot take is kept for the run,
  // the player told why where he typed it); 0 when the player cancelled, the program was asked to
  // quit, or the dialog could not be made. Blocks, one frame a pass. The click sound (not owned,
  // may be null) plays on every command.
  int32_t Run(CMilesSample* clickSound);

 private:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  int32_t StoreBlankCode();
  int32_t OpenDialog();
  void TakeCode();
  void SaveCode();

  std::unique_ptr<CDialog> m_pDialog;
  int32_t m_State = EDITING;
  char m_Code[CAMPAIGN_CODE_MAX + 1] = {};
  std::string m_Suggestion;
  CMilesSample* m_pClick = nullptr;
};
