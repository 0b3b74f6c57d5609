#include "casino/installer/startupvalidation.h"

#include <exception>
#include <memory>
#include <string>

#include "casino/connection/loginprogress.h"
#include "casino/connection/messagewindow.h"
#include "casino/installer/validationcallbacks.h"
#include "casino/installer/validationlocks.h"
#include "casino/startup/clientmain.h"
#include "casino/startup/clientresources.h"
#include "casino/startup/ownfilerepair.h"
#include "common/updater/fversionvalidate.h"
#include "common/updater/fvleftovers.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/fvwritefailure.h"
#include "ostrel/base/xstring.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/input/keyboard.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/kcbl/kcblkept.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/mutex.h"
#include "ostrel/system/sysservices.h"
#include "platform/files/fileproblem.h"
#include "platform/files/writefailures.h"

namespace {
const char* MainString(int32_t id) {
  CResData* res = GetMainResources();
  return res ? res->GetResString(id) : nullptr;
}

void ShowMessage(CMilesSample* click, const char* text, const char* caption = nullptr) {
  MessageWindow window(click);
  window.Show(text, MESSAGEWINDOW_PLAIN, caption);
}

// An error that stopped a validation: string 10103, else the error's own text.
void ShowStopped(CMilesSample* click, const std::exception& error) {
  const char* text = MainString(STR_VALIDATION_STOPPED);
  ShowMessage(click, text ? text : error.what());
}

// A list of the check's that cannot be read for a cause of the player's machine (a permission, the
// disk): named with that cause, which no installing would mend. A damaged or missing list is left
// to the check's own words. Empty when there is none.
std::string UnreadableListText() {
  const struct {
    const char* m_Name;
    const char* m_What;
  } lists[] = {{VALIDATION_SERVER_LIST, "The casino's list of its files cannot be read"},
               {VALIDATION_INSTALLED_LIST, "The list of the casino's installed files cannot be read"}};
  for (const auto& list : lists) {
    const EFileProblem problem = PlatformFileReadProblem(list.m_Name);
    if (problem == EFileProblem::Damaged || problem == EFileProblem::Missing) continue;
    return PlatformFileProblemText(list.m_What, problem, PlatformFileFullName(list.m_Name));
  }
  return {};
}

// A file the check could not write is named with its cause, as the installer names it, and so is a
// list it could not read; empty when the failure was none of these.
std::string FileProblemText(const CPlatformWriteFailures& failures) {
  const std::string written = FVWriteFailureText(failures);
  return written.empty() ? UnreadableListText() : written;
}

// Any other failure keeps the check's own words.
std::string FailureText(const CPlatformWriteFailures& failures, const char* otherwise) {
  const std::string told = FileProblemText(failures);
  return told.empty() ? otherwise : told;
}

bool ValidationAbortKeyHeld() { return glb && glb->m_pKeyboard && glb->m_pKeyboard->IsPressed(INFO_ABORT_KEY); }

bool ValidationSkipped() { return glb && glb->m_NoValidation; }

// The writer always ends a list with its "FileFtps" chunk, closed. A list cut anywhere before that
// close may still read as a shorter list, which the check would then write back as the
// installation: it must not be taken.
bool ListEndsWhole(const char* name) {
  std::string text;
  if (!xKCBLKeptText(name, text)) {
    uint32_t size = 0;
    if (!xFileSize(name, &size) || size == 0) return false;
    text.assign(size, '\0');
    if (!xReadFile(name, text.data(), size)) return false;
  }
  const size_t last = text.find_last_not_of(" \t\r\n");
  if (last == std::string::npos || text[last] != '}') return false;
  CKCBL record;
  if (!record.Import(text.data(), static_cast<int32_t>(text.size()))) return false;
  record.MainChunk();
  bool endsWithSites = false;
  for (int32_t more = record.FirstItem(); more; more = record.NextItem(0)) {
    if (record.IsComment()) continue;
    const char* first = record.ItemType() == 2 ? record.GetString(0) : nullptr;
    endsWithSites = first && xStricmp(first, "FileFtps") == 0;
  }
  return endsWithSites;
}

// A list that does not read, names no module or was cut short is damaged: the check must not take
// it for an installation with less in it and write that back.
bool ListReads(const char* name) {
  CFVModuleHandler list;
  return ListEndsWhole(name) && list.ReadModuleList(name, 1, 1) && list.GetNumModules() > 0;
}

std::unique_ptr<CMutex> TakeValidateMutexOrThrow() {
  bool unmade = false;
  std::unique_ptr<CMutex> lock = TakeValidateMutex(&unmade);
  // Whoever holds it validates now; the files are not ours to touch. A lock that no process can
  // make (the runtime folder refuses it) is held by none.
  if (!lock && !unmade) throw CInstallerValidating();
  return lock;
}
}  // namespace

void CValidationConnection::Progress(int32_t total, int32_t current) {
  SetLoginProgressRange(total);
  SetLoginProgressValue(current);
}

void CValidationConnection::Done() { xSetLoginProgressText(STR_INFO_DONE); }

int32_t CValidationConnection::ConnectAndValidate(CMilesSample* clickSound) {
  m_Step = STEP_NEXT_SERVER;
  try {
    const int32_t may = MayValidate();
    const std::unique_ptr<CMutex> lock = TakeValidateMutexOrThrow();
    m_pClick = clickSound;
    SetValidationClickSound(clickSound);
    m_Connection.Flush();
    for (;;) {
      if (xDoUserWantToQuit()) return 0;
      xHandler();
      if (ValidationAbortKeyHeld()) return 0;
      const int32_t result = RunStep(may);
      if (result >= 0) {
        m_Step = STEP_NEXT_SERVER;
        return result;
      }
    }
  } catch (const std::exception& error) {
    m_Step = STEP_NEXT_SERVER;
    ShowStopped(clickSound, error);
    return 0;
  }
}

int32_t CValidationConnection::RunStep(int32_t may) {
  switch (m_Step) {
    case STEP_NEXT_SERVER:
      if (!m_Connection.SetNextserver()) return NoServerLeft();
      m_Step = STEP_CONNECTION;
      return -1;
    case STEP_CONNECTION:
      return Request(STR_ASKING_CONNECTION, &CInfoConnection::RequestCasinoConnection, STEP_CONNECT_INFO);
    case STEP_CONNECT_INFO:
      return Request(STR_ASKING_CONNECT_INFO, &CInfoConnection::RequestCasinoConnectInfo, STEP_FILEMAP);
    case STEP_FILEMAP:
      return Request(STR_ASKING_FILEMAP, &CInfoConnection::RequestCasinoFilemap, STEP_VALIDATE);
    default:
      return Validate(may);
  }
}

int32_t CValidationConnection::Request(int32_t status, int32_t (CInfoConnection::*request)(IInfoConnectionProgress*),
                                       int32_t next) {
  xSetLoginProgressText(status);
  m_Step = (m_Connection.*request)(this) ? next : STEP_NEXT_SERVER;
  return -1;
}

int32_t CValidationConnection::NoServerLeft() {
  const char* text = m_Connection.GetErrorMessage();
  ShowMessage(m_pClick, text && *text ? text : VALIDATION_NO_SERVER_TEXT);
  return 0;
}

int32_t CValidationConnection::Validate(int32_t may) {
  if (ValidationSkipped() || !may) return 1;
  InstallValidationCallbacks();
  CPlatformWriteFailures failures;
  const int32_t result = FVersion_ValidateFiles(VALIDATION_SERVER_LIST, VALIDATION_INSTALLED_LIST, 1, 0, 0, nullptr, 1);
  if (!result) ShowMessage(m_pClick, FailureText(failures, VALIDATION_FAILED_TEXT).c_str());
  return result;
}

CValidationConnection& GetValidationConnection() {
  static CValidationConnection connection;
  return connection;
}

int32_t ConnectAndValidate(CMilesSample* clickSound) { return GetValidationConnection().ConnectAndValidate(clickSound); }

int32_t LocalFileCheck(const std::function<void()>& clearStage) {
  ValidationMarks().m_MissingFiles = 0;
  ValidationMarks().m_MissingFile.clear();
  InstallCheckOnlyCallbacks();
  int32_t result = 1;
  CPlatformWriteFailures failures;
  try {
    if (!ValidationSkipped() && MayValidate()) {
      const std::unique_ptr<CMutex> lock = TakeValidateMutexOrThrow();
      // A package an installer was cut off from putting into place is finished before the files
      // are checked; what it left half written goes (while no installer runs, whose files they
      // could be).
      if (!IsInstallerRunning()) FVFinishInterruptedWork(".");
      result = ListReads(VALIDATION_SERVER_LIST) && ListReads(VALIDATION_INSTALLED_LIST) &&
               FVersion_ValidateFiles(VALIDATION_SERVER_LIST, VALIDATION_INSTALLED_LIST, 0, 0, 0, nullptr, 1);
    }
  } catch (const std::exception& error) {
    if (clearStage) clearStage();
    ShowStopped(nullptr, error);
    return 0;
  }
  if (!ValidationMarks().m_MissingFiles && result) return 1;
  if (clearStage) clearStage();
  // A file of the casino's own that the check found missing or different is named and its repair
  // fetched, as a file its loaders could not use is; a file it could not write goes first.
  const std::string& missing = ValidationMarks().m_MissingFile;
  const std::string problem = FileProblemText(failures);
  if (problem.empty() && !missing.empty()) {
    ShowMessage(nullptr, RequestOwnFileRepair(missing).c_str(), CLIENT_END_CAPTION);
    return 0;
  }
  // A file named with its cause is no file missing.
  if (!problem.empty()) {
    ShowMessage(nullptr, problem.c_str(), CLIENT_END_CAPTION);
    return 0;
  }
  const char* text = MainString(STR_VALIDATION_CHECK_FAILED);
  ShowMessage(nullptr, text ? text : VALIDATION_FAILED_TEXT, MainString(STR_VALIDATION_CHECK_FAILED_TITLE));
  return 0;
}
