/*
 * Runs the user agreement before the lobby. The constructor builds a registry path from the common
 * resources' application name. Show reads SHOW_LICENSE, computes a checksum of the agreement file
 * and compares it with the value stored under that path; only on a mismatch does it open the
 * dialog and fill it with the file's lines. DialogProc sends button presses to OnCommand, which
 * sets m_Result, and ShowModal runs frames until m_Result is set. Accepting writes the checksum
 * back, so the same file is not shown again.
 */
#include "casino/lobby/licensdlg.h"

#include <string>
#include <vector>

#include "casino/lobby/agreementtext.h"
#include "common/info/registrypath.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/files/file.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/registry.h"
#include "ostrel/system/shell.h"
#include "ostrel/system/sysservices.h"

namespace {
// The stored value is read into this many bytes; a longer one never matches.
constexpr uint32_t kLicenceRoom = 300;
// The event number DialogProc treats as a button press, whose controlId is then the pressed
// control.
constexpr int32_t kCommandEvent = 2;

// The whole file; false when it cannot be opened or read.
bool ReadWhole(const char* path, std::string& text, bool& opened) {
  // The size is read first so the buffer can be sized in one assign. An empty file counts as read
  // without calling Read, so its text is "".
  CFile file;
  uint32_t size = 0;
  opened = file.Open(path, XFILE_READ) && file.GetSize(&size);
  if (!opened) return false;
  text.assign(size, '\0');
  return !size || file.Read(text.data(), size);
}
}  // namespace

// Only the application name is taken from the common resources, so they are freed on both the
// success path and the missing-name path before throwing.
CLicensDlg::CLicensDlg(CResData* mainRes) : m_pRes(mainRes) {
  CResData common;
  if (!common.Load(COMMON_SCRIPT_FILE)) throw "BException(Could not load common.xrs!)";
  const char* name = common.GetResString(COMMON_STRING_APPLICATION_NAME);
  if (!name) {
    common.Free();
    throw "Could not get application name";
  }
  m_RegPath = std::string(CASINO_REGISTRY_BASE) + name + "\\licenschecksum";
  common.Free();
}

CLicensDlg::~CLicensDlg() = default;

// The stored text must fit in kLicenceRoom bytes. The buffer is zeroed and one byte longer than
// that, so a full-length value still ends in a terminator. A longer value, a missing key or an
// unparsable text all count as not accepted. The key path and the value name are both m_RegPath.
bool CLicensDlg::StoredCrcMatches() const {
  CRegKey key;
  char stored[kLicenceRoom + 1] = {};
  if (!key.Open(XREG_CURRENT_USER, m_RegPath.c_str()) ||
      !key.GetString(m_RegPath.c_str(), stored, sizeof stored) || std::string_view(stored).size() > kLicenceRoom)
    return false;
  uint32_t crc = 0;
  return ReadStoredChecksum(stored, crc) && crc == m_Crc;
}

// Create rather than Open, so the key is made on the first acceptance. Flush writes the value out
// before the dialog returns.
void CLicensDlg::StoreCrc() const {
  // A store that fails only brings the agreement back next time.
  CRegKey key;
  if (!key.Create(XREG_CURRENT_USER, m_RegPath.c_str())) return;
  key.SetString(m_RegPath.c_str(), FormatChecksum(m_Crc).c_str());
  key.Flush();
  key.Close();
}

// SHOW_LICENSE defaults to 1 when the resources have no data chunk or no such item. When it is 0,
// the result is accepted without reading the file and m_Crc stays 0. m_pRes is checked only after
// the stored-checksum test, so a matching checksum needs no resources.
void CLicensDlg::Show() {
  int32_t show = 1;
  if (m_pRes && m_pRes->EnterDataChunk()) {
    m_pRes->GetItem("SHOW_LICENSE", KBOOL, &show, KEND);
    m_pRes->ExitDataChunk();
  }
  if (!show) {
    m_Result = LICENSE_ACCEPTED;
    return;
  }
  // A null or empty resource string falls back to the default file name.
  const char* fileName = m_pRes ? m_pRes->GetResString(STR_LICENSE_FILE, LICENSE_DEFAULT_FILE) : LICENSE_DEFAULT_FILE;
  if (!fileName || !*fileName) fileName = LICENSE_DEFAULT_FILE;
  if (!xFileExists(fileName)) throw "Could not find the file licens file";
  if (!xCalcFileCrc(fileName, &m_Crc, 0x04C11DB7u)) throw "Could not calculate CRC checksum";
  if (StoredCrcMatches()) {
    m_Result = LICENSE_ACCEPTED;
    return;
  }
  if (!m_pRes) throw "No pointer for resdata when CreateGui";
  // Passing this as the user value is what lets the static DialogProc reach OnCommand.
  if (!Create(m_pRes, IDD_LICENSE, DialogProc, 0, this)) throw "Could create GUI";
  FillText(fileName);
}

// The text control is emptied before the lines from AgreementLines are added. Afterwards the view
// is set back to the first line.
void CLicensDlg::FillText(const char* fileName) {
  auto* text = dynamic_cast<CMultiEdit*>(GetCtrl(IDC_LICENSE_TEXT));
  if (!text) throw "Could get pointer to licens text";
  std::string content;
  bool opened = false;
  if (!ReadWhole(fileName, content, opened)) throw opened ? "Could not read licens text" : "Could nor open file licens file";
  // The template's empty text would stand as a first empty line.
  text->KillText();
  for (const std::string& line : AgreementLines(content))
    if (!text->AddNewLine(line.c_str())) throw "Could not set licens text";
  text->SetLine(0, 0);
  text->Validate();
}

// m_Result stays 0 when the player quits before answering, so the caller sees 0.
int32_t CLicensDlg::ShowModal() {
  Show();
  while (!m_Result && !xDoUserWantToQuit()) xHandler();
  return m_Result;
}

void CLicensDlg::DialogProc(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  if (event == kCommandEvent && user) static_cast<CLicensDlg*>(user)->OnCommand(controlId);
}

// The accept and decline ids double as the result values. Only accept stores the checksum; any
// other control id is ignored.
void CLicensDlg::OnCommand(int32_t controlId) {
  switch (controlId) {
    case LICENSE_ACCEPTED:
      StoreCrc();
      m_Result = LICENSE_ACCEPTED;
      break;
    case LICENSE_DECLINED:
      m_Result = LICENSE_DECLINED;
      break;
    case IDC_LICENSE_PRINT:
      Print();
      break;
    default:
      break;
  }
}

// Rows are collected from index 1 until GetTextOnLine returns null. A missing text control gives a
// page built from no lines. A failed write is only logged.
void CLicensDlg::Print() {
  std::vector<std::string> lines;
  if (auto* text = dynamic_cast<CMultiEdit*>(GetCtrl(IDC_LICENSE_TEXT)))
    for (int32_t line = 1; const char* row = text->GetTextOnLine(line); ++line) lines.emplace_back(row);
  const std::string page = AgreementPrintPage(lines);
  // The installation carries no empty folders: "help" may be missing. An unwritten page is
  // opened all the same.
  if (!xCreateDirsForFile(LICENSE_PRINT_FILE) ||
      !xWriteFile(LICENSE_PRINT_FILE, page.data(), static_cast<uint32_t>(page.size())))
    xprintf("CLicensDlg: could not write %s", LICENSE_PRINT_FILE);
  xShowURL(LICENSE_PRINT_ADDRESS);
}
