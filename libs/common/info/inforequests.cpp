// The three requests: each a loop of passes over the request states, one frame of the core loop a
// pass, with time-outs counted in passes.
#include <cstring>
#include <new>

#include "common/info/infoconnection.h"
#include "ostrel/base/types.h"
#include "ostrel/files/crc.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/input/keyboard.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commtcp.h"
#include "platform/files/fileproblem.h"
#include "platform/files/resolver.h"
#include "platform/files/writefailures.h"

namespace {
constexpr const char* kLostCaption = "Communication error";
constexpr const char* kLostText = "Server disconnected";
constexpr const char* kLoginMessageCaption = "Info";
constexpr const char* kListNotSaved = "The casino's list of files could not be saved";

// Reads the keyboard only when both the globals and their keyboard exist, so a pass before input
// is set up never counts as an abort.
bool AbortKeyPressed() { return glb && glb->m_pKeyboard && glb->m_pKeyboard->IsPressed(INFO_ABORT_KEY); }
}  // namespace

// ---- the requests ----

int32_t CInfoConnection::RequestCasinoConnection(IInfoConnectionProgress* progress) {
  // Cleared at the start of every connection request, so the 1 that StepConnecting sets on a
  // refused or timed-out connect tells about this request only.
  m_ConnectFailed = 0;
  // Quit and key 309 end this wait with 1: the caller goes on and meets the quit itself.
  return RunRequest({IC_STATE_CONNECT, IC_STR_CONNECT_FAILED, 1, 1}, progress);
}

int32_t CInfoConnection::RequestCasinoConnectInfo(IInfoConnectionProgress* progress) {
  // Starts at the send, so it needs the link that the connection request left open; without it the
  // send fails and LostInfoLink shows the lost-link message. A quit returns 1 and leaves the link
  // open, and the abort key is not watched.
  return RunRequest({IC_STATE_SEND_INFO, IC_STR_NO_INFO, 1, 0}, progress);
}

int32_t CInfoConnection::RequestCasinoFilemap(IInfoConnectionProgress* progress) {
  // Abort result 0: a quit here disconnects, marks the state failed and returns 0.
  const int32_t result = RunRequest({IC_STATE_SEND_FILEMAP, IC_STR_NO_FILEMAP, 0, 0}, progress);
  // Runs on success and failure alike, before the link is dropped.
  FreeFileMap();
  // The file-map request ends the link whatever came of it.
  DisConnect();
  return result;
}

// Each loop is one pass: the quit check, then xHandler, then the abort key when the rules watch
// it, then one Step. A nonzero abort result returns at once and keeps the link; only a 0 result
// disconnects first. Step returning 0 ends the request with the result it wrote.
int32_t CInfoConnection::RunRequest(const SRequestRules& rules, IInfoConnectionProgress* progress) {
  // Without a current casino the request fails at once and leaves the state untouched.
  if (!Current()) {
    SetErrorText(rules.m_NoServerText);
    return 0;
  }
  m_IcState = rules.m_FirstState;
  m_Counter = 0;
  // Shows an empty bar sized by the first state's timeout, e.g. m_ConnectTimeout for the
  // connection request.
  if (progress) progress->Progress(static_cast<int32_t>(CurrentTimeout()), 0);
  for (;;) {
    // The quit is tested first, so a quitting pass does not run xHandler.
    bool abort = xDoUserWantToQuit() != 0;
    if (!abort) {
      xHandler();
      abort = rules.m_WatchKey && AbortKeyPressed();
    }
    if (abort) {
      if (!rules.m_AbortResult) {
        DisConnect();
        m_IcState = IC_STATE_FAILED;
      }
      return rules.m_AbortResult;
    }
    int32_t result = 0;
    if (!Step(progress, &result)) return result;
  }
}

uint32_t CInfoConnection::CurrentTimeout() const {
  // Each sending state shares its waiting state's timeout; done, close, failed and refused fall to
  // m_MinTimeout.
  switch (m_IcState) {
    case IC_STATE_CONNECT:
    case IC_STATE_CONNECTING:
      return m_ConnectTimeout;
    case IC_STATE_SEND_CONNECTION:
    case IC_STATE_WAIT_CONNECTION:
      return m_ConnectionTimeout;
    case IC_STATE_SEND_INFO:
    case IC_STATE_WAIT_INFO:
      return m_InfoTimeout;
    case IC_STATE_SEND_FILEMAP:
    case IC_STATE_WAIT_FILEMAP_SIZE:
      return m_FileSizeTimeout;
    case IC_STATE_WAIT_FILEMAP_DATA:
      return m_FileMapTimeout;
    default:
      return m_MinTimeout;
  }
}

// Counts one pass and reports it. With atTimeout the limit is reached on the pass that makes the
// counter equal to timeout, otherwise one pass later: for timeout 3, the third pass versus the
// fourth. Only the info wait passes true.
bool CInfoConnection::Wait(IInfoConnectionProgress* progress, uint32_t timeout, bool atTimeout) {
  ++m_Counter;
  if (progress) progress->Progress(static_cast<int32_t>(timeout), static_cast<int32_t>(m_Counter));
  return atTimeout ? m_Counter >= timeout : m_Counter > timeout;
}

// The text is set before the state, and the default branch of Step does not overwrite the text of
// a failed state.
void CInfoConnection::Fail(int32_t textId) {
  SetErrorText(textId);
  m_IcState = IC_STATE_FAILED;
}

// Returns 1 to go on to the next pass and 0 to end the request, with *result then holding 0 or 1.
int32_t CInfoConnection::Step(IInfoConnectionProgress* progress, int32_t* result) {
  // States that need no wait lead on within the same pass.
  for (;;) {
    const int32_t state = m_IcState;
    switch (state) {
      case IC_STATE_CONNECT:
        // The connecting wait counts from zero.
        m_Counter = 0;
        // A failed start moves straight on in this same pass to the default branch, which
        // disconnects and ends with 0.
        m_IcState = InitConnect() ? IC_STATE_CONNECTING : IC_STATE_FAILED;
        break;
      case IC_STATE_CONNECTING:
        StepConnecting(progress);
        break;
      case IC_STATE_SEND_CONNECTION:
        m_Counter = 0;
        if (!SendText(std::string("RequestConnection = ") + GetCasinoName())) Fail(IC_STR_CONNECT_FAILED);
        else m_IcState = IC_STATE_WAIT_CONNECTION;
        break;
      case IC_STATE_WAIT_CONNECTION:
        // 0 means no answer yet, 1 accepted, 2 refused, and -1 a lost link; -1 takes the default
        // branch.
        switch (RCCpoll()) {
          case 0:
            if (Wait(progress, m_ConnectionTimeout)) Fail(IC_STR_NO_CONNECTION_ANSWER);
            break;
          case 1:
            m_IcState = IC_STATE_DONE;
            break;
          case 2:
            m_IcState = IC_STATE_REFUSED;
            break;
          default:
            Fail(IC_STR_NO_CONNECTION_ANSWER);
        }
        break;
      case IC_STATE_SEND_INFO:
        m_Counter = 0;
        m_IcState = IC_STATE_WAIT_INFO;
        // The waiting state is set before the send so that a failed send's LostInfoLink can
        // replace it with the failed state.
        if (!SendText(std::string("RequestInfo = ") + GetCasinoName() + "{proxy}")) LostInfoLink();
        break;
      case IC_STATE_WAIT_INFO:
        switch (RCIpoll()) {
          case 0:
            if (Wait(progress, m_InfoTimeout, true)) Fail(IC_STR_NO_INFO);
            break;
          case 1:
            m_IcState = IC_STATE_DONE;
            break;
          default:
            // Both -1 (a lost link) and any other value show the lost-link message before failing.
            LostInfoLink();
        }
        break;
      case IC_STATE_SEND_FILEMAP: {
        m_Counter = 0;
        uint32_t crc = 0;
        // When a CRC of the local list can be computed it rides along, e.g. "RequestFileMap =
        // 12345", otherwise the bare request goes. A skip answer to it (RCFSpoll returns 1) then
        // closes without data.
        const std::string request = xCalcFileCrc(INFO_SERVER_MAP_FILE, &crc, XCRC_POLY)
                                        ? "RequestFileMap = " + std::to_string(crc)
                                        : std::string("RequestFileMap");
        if (!SendText(request)) Fail(IC_STR_NO_FILEMAP);
        else m_IcState = IC_STATE_WAIT_FILEMAP_SIZE;
        break;
      }
      case IC_STATE_WAIT_FILEMAP_SIZE:
        StepFileMapSize(progress);
        break;
      case IC_STATE_WAIT_FILEMAP_DATA:
        StepFileMapData(progress);
        break;
      case IC_STATE_CLOSE:
        DisConnect();
        m_IcState = IC_STATE_DONE;
        break;
      case IC_STATE_REFUSED:
        // Only an empty stored refusal falls back to the connect-failed text. A non-empty one, or
        // none at all, leaves the error text as it is.
        if (m_pRefusal && m_pRefusal->empty()) SetErrorText(IC_STR_CONNECT_FAILED);
        DisConnect();
        *result = 0;
        return 0;
      case IC_STATE_DONE:
        // The counter is not reset on entering, so passes spent waiting for the answer count
        // toward the minimum. With m_MinTimeout 5 and the answer on counter 2, Waits raise it to
        // 3, 4, 5 and 6, and the pass that finds 6 ends with 1.
        if (m_Counter > m_MinTimeout) {
          *result = 1;
          return 0;
        }
        Wait(progress, m_MinTimeout);
        return 1;
      default:
        // Failed, or a state no request starts from.
        if (state != IC_STATE_FAILED && !m_HasError) SetErrorText(IC_STR_CONNECT_FAILED);
        m_IcState = IC_STATE_FAILED;
        DisConnect();
        *result = 0;
        return 0;
    }
    // A state that waited keeps its place until the next pass; a send waits for the next pass too.
    const bool sent = state == IC_STATE_SEND_CONNECTION || state == IC_STATE_SEND_INFO || state == IC_STATE_SEND_FILEMAP;
    // Any other change runs the new state in this same pass, including a send that failed, which
    // reaches the failed branch at once.
    if (m_IcState == state || (sent && m_IcState != IC_STATE_FAILED)) return 1;
  }
}

void CInfoConnection::StepConnecting(IInfoConnectionProgress* progress) {
  // 0 is a failed connect, 2 still connecting, and anything else connected.
  switch (Connect()) {
    case 0:
      m_ConnectFailed = 1;
      Fail(IC_STR_CONNECT_FAILED);
      return;
    case 2:
      if (Wait(progress, m_ConnectTimeout)) {
        m_ConnectFailed = 1;
        Fail(IC_STR_CONNECT_FAILED);
      }
      return;
    default:
      // Connected: the player sees the step for at least MIN_TIMEOUT passes.
      if (m_Counter > m_MinTimeout) {
        if (progress) progress->Done();
        m_IcState = IC_STATE_SEND_CONNECTION;
      } else {
        // The counter carries on from the connecting wait, so time spent connecting counts toward
        // the minimum shown.
        Wait(progress, m_ConnectTimeout);
      }
  }
}

void CInfoConnection::StepFileMapSize(IInfoConnectionProgress* progress) {
  switch (RCFSpoll()) {
    case 0:
      if (Wait(progress, m_FileSizeTimeout)) Fail(IC_STR_NO_FILEMAP);
      return;
    case 1:
      // A skip answer closes with no data and leaves the local list untouched.
      m_IcState = IC_STATE_CLOSE;
      return;
    case 2:
      // A list of fewer than 2 bytes cannot be one: not even the end of an empty stream fits.
      if (m_FileMapSize < 2) {
        Fail(IC_STR_NO_FILEMAP);
        return;
      }
      // The data wait gets a fresh count against m_FileMapTimeout.
      m_Counter = 0;
      m_IcState = IC_STATE_WAIT_FILEMAP_DATA;
      return;
    default:
      Fail(IC_STR_NO_FILEMAP);
  }
}

void CInfoConnection::StepFileMapData(IInfoConnectionProgress* progress) {
  switch (RCFpoll()) {
    case 0:
      if (Wait(progress, m_FileMapTimeout)) Fail(IC_STR_NO_FILEMAP);
      return;
    case 1: {
      std::vector<char> list;
      // Expands the received bytes, which must match the announced m_FileMapSize, into list.
      if (!xExpandFileMap(m_FileMap.data(), static_cast<uint32_t>(m_FileMap.size()), m_FileMapSize, &list)) {
        Fail(IC_STR_NO_FILEMAP);
        return;
      }
      // Replaced whole or not at all: a failed write leaves the old list.
      CPlatformWriteFailures failures;
      // Writes list's text up to its first zero byte.
      if (!PlatformWriteFileReplacing(INFO_SERVER_MAP_FILE, list.data(), static_cast<uint32_t>(std::strlen(list.data())))) {
        Fail(IC_STR_NO_FILEMAP);
        // Keeps a file-problem text with the full path beside the generic error that Fail set.
        m_LocalProblem = PlatformFileProblemText(kListNotSaved, PlatformFileProblemFromErrno(failures.Error()),
                                                 PlatformFileFullName(INFO_SERVER_MAP_FILE));
        return;
      }
      m_IcState = IC_STATE_CLOSE;
      return;
    }
    default:
      Fail(IC_STR_NO_FILEMAP);
  }
}

void CInfoConnection::LostInfoLink() {
  ShowMessage(kLostCaption, kLostText);
  Fail(IC_STR_NO_INFO);
}

// ---- the link's packets ----

int32_t CInfoConnection::SendText(const std::string& text) {
  // Without a connected link nothing is sent and the caller fails the request.
  if (!m_pComm || !m_pComm->IsConnected()) return 0;
  // The text goes with its NUL.
  if (!m_pComm->SendRawData(text.c_str(), static_cast<uint32_t>(text.size() + 1))) return 0;
  m_pComm->NonBlockedHandler();
  return 1;
}

// Returns 1 with a new reply held in m_pReply, 0 while connected with nothing yet, and -1 without
// a link object or once the link is closed and drained.
int32_t CInfoConnection::TakeReply() {
  if (!m_pComm) return -1;
  m_pComm->NonBlockedHandler();
  void* data = nullptr;
  uint32_t size = 0;
  // What came before the server closed is read first.
  if (m_pComm->RecvRawData(data, size)) {
    // The previous reply is freed before the new one takes its place.
    FreeReply();
    m_pReply = data;
    m_ReplySize = size;
    return 1;
  }
  return m_pComm->IsConnected() ? 0 : -1;
}

int32_t CInfoConnection::RCCpoll() {
  const int32_t taken = TakeReply();
  // 0 and -1 pass straight to Step's switches.
  if (taken <= 0) return taken;
  std::string refusal;
  switch (xParseConnectionAnswer(static_cast<const char*>(m_pReply), m_ReplySize, &refusal)) {
    case INFO_CONNECTION_ACCEPTED:
      return 1;
    case INFO_CONNECTION_REFUSED:
      m_pRefusal = std::make_unique<std::string>(std::move(refusal));
      return 2;
    default:
      // An answer that cannot be parsed counts as no answer, so the wait goes on until its
      // timeout.
      return 0;
  }
}

int32_t CInfoConnection::RCIpoll() {
  const int32_t taken = TakeReply();
  if (taken <= 0) return taken;
  SInfoAnswer answer;
  // An unparsable answer likewise keeps the wait going.
  if (!xParseInfoAnswer(static_cast<const char*>(m_pReply), m_ReplySize, &answer)) return 0;
  m_Answer = std::move(answer);
  // The login message is shown during the poll, before Step moves to done.
  if (m_Answer.m_HasLoginMessage) ShowMessage(kLoginMessageCaption, m_Answer.m_LoginMessage.c_str());
  return 1;
}

int32_t CInfoConnection::RCFSpoll() {
  const int32_t taken = TakeReply();
  if (taken <= 0) return taken;
  uint32_t size = 0;
  switch (xParseFileSizeAnswer(static_cast<const char*>(m_pReply), m_ReplySize, &size)) {
    case INFO_FILESIZE_SKIP:
      return 1;
    case INFO_FILESIZE_GIVEN:
      m_FileMapSize = size;
      return 2;
    default:
      return 0;
  }
}

int32_t CInfoConnection::RCFpoll() {
  const int32_t taken = TakeReply();
  if (taken <= 0) return taken;
  // One packet of exactly the announced length; anything else is a broken transfer.
  if (m_ReplySize != m_FileMapSize) return -1;
  try {
    // The bytes are copied so the reply can be freed. A failed allocation reports -1, which Step
    // treats as a broken transfer.
    m_FileMap.assign(static_cast<const char*>(m_pReply), static_cast<const char*>(m_pReply) + m_ReplySize);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  FreeReply();
  return 1;
}
