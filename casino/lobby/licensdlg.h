// The user agreement on the way to the lobby: shown only while the agreement file's CRC-32 differs
// from the one stored in the registry when the player last accepted it. Accept stores the CRC,
// decline ends the program (the caller's part), print hands the text to the browser.
//
// Every failure of the constructor and of Show is thrown as its message text (const char*).
#pragma once

#include <cstdint>
#include <string>

#include "ostrel/dialogs/dialog.h"

class CResData;

enum : int32_t {
  IDD_LICENSE = 4060,
  IDC_LICENSE_TEXT = 4061,
  IDC_LICENSE_PRINT = 4062,
  LICENSE_ACCEPTED = 101,
  LICENSE_DECLINED = 106,
};
// The main resources' string naming the agreement file, and the name without it.
inline constexpr int32_t STR_LICENSE_FILE = 13207;
inline constexpr char LICENSE_DEFAULT_FILE[] = "xrs\\licens.xrs";
// The print page, as written and as handed to the browser.
inline constexpr char LICENSE_PRINT_FILE[] = "help/license.htm";
inline constexpr char LICENSE_PRINT_ADDRESS[] = ".\\help\\license.htm";

class CLicensDlg : public CDialog {
 public:
  // Builds the registry path from the application name of "xrs/common.xrs".
  explicit CLicensDlg(CResData* mainRes);
  ~CLicensDlg() override;

  // Sets the result at once (101) when the agreement need not show, else opens dialog 4060 with
  // the text; the caller then runs frames until GetResult() is not 0.
  void Show();
  // Show, then frames until the player answers or wants to quit; the result (0 on a quit).
  int32_t ShowModal();
  // 0 while open, 101 accepted, 106 declined.
  int32_t GetResult() const { return m_Result; }
  uint32_t GetCrc() const { return m_Crc; }
  const std::string& GetRegistryPath() const { return m_RegPath; }

  static void DialogProc(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);

 private:
  void OnCommand(int32_t controlId);
  // The stored text counts as accepted for this CRC.
  bool StoredCrcMatches() const;
  void StoreCrc() const;
  void FillText(const char* fileName);
  void Print();

  CResData* m_pRes;
  int32_t m_Result = 0;
  uint32_t m_Crc = 0;
  std::string m_RegPath;
};
