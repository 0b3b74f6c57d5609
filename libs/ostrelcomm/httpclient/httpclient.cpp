/*
 * Downloads files over HTTP through a state machine that the caller drives with Update.
 * RetrieveFile queues requests on m_Pending, and Step moves one request at a time through
 * m_pCurrent: connect, send, read header, read body, file done, then the next request over the
 * same connection when keep-alive allows. Received bytes sit in m_pBuffer between m_BufferStart
 * and m_BufferEnd, shared by both readers and emptied by CloseSocket. Failed reconnects and
 * resumes the file on connection errors and drops the request on other errors. Finished requests
 * go to m_Finished, which owns them, and to m_Notes, which GetDownloadedNote reads.
 */
#include "ostrelcomm/httpclient/httpclient.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "ostrel/base/xstring.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/clock.h"
#include "ostrelcomm/httpclient/httprequesttext.h"
#include "ostrelcomm/socketwait.h"

namespace {

constexpr const char* kSource = "httpclient";
// Reads one header step may make before it waits for the next frame.
constexpr int kHeaderReadsPerStep = 8;

// These codes make Failed keep the current request and reconnect instead of dropping it.
bool IsReconnectCode(int32_t code) {
  return code == DOWNLOAD_ERR_DISCONNECTED || code == DOWNLOAD_ERR_CONNECT ||
         code == DOWNLOAD_ERR_CONNECT_TIMEOUT || code == DOWNLOAD_ERR_TIMEOUT;
}

// The step a failure happened in, for the log line.
const char* StepName(int32_t state) {
  // Update passes the state from before Step ran, because Step may already have moved m_State on.
  switch (state) {
    case HTTPSTATE_CONNECT:
    case HTTPSTATE_RECONNECT: return "CHTTPClient::StateConnect";
    case HTTPSTATE_CONNECTING: return "CHTTPClient::StateConnecting";
    case HTTPSTATE_NEXTREQUEST: return "CHTTPClient::StateNextRequest";
    case HTTPSTATE_SENDREQUEST: return "CHTTPClient::StateSendRequest";
    case HTTPSTATE_READHEADER: return "CHTTPClient::StateGetHeader";
    case HTTPSTATE_READBODY: return "CHTTPClient::StateGetData";
    default: return "CHTTPClient::Update";
  }
}

// Takes the first item of a list of owned pointers off the list.
template <typename T>
T* TakeFirst(CLList& list) {
  // The node is removed from the list, and the caller then owns the returned item.
  if (!list.First()) return nullptr;
  auto* item = static_cast<T*>(list.Get());
  list.Delete(1);
  return item;
}

template <typename T>
void DeleteAll(CLList& list) {
  while (T* item = TakeFirst<T>(list)) delete item;
}

// Returns 1, or DOWNLOAD_ERR_MEMORY with slot left empty. A null text is stored as an empty
// string.
int32_t SetText(std::string& slot, const char* text) {
  try {
    slot = text ? text : "";
  } catch (const std::bad_alloc&) {
    slot.clear();
    return DOWNLOAD_ERR_MEMORY;
  }
  return 1;
}

}  // namespace

// Adds __LINE__ for Fail to record. __VA_OPT__ inserts the comma only when a message is given, so
// HTTP_FAIL(DOWNLOAD_ERR_TIMEOUT) becomes Fail(DOWNLOAD_ERR_TIMEOUT, __LINE__), which is the
// two-argument overload.
#define HTTP_FAIL(code, ...) Fail(code, __VA_ARGS__ __VA_OPT__(,) __LINE__)

// The single receive buffer that Receive fills and the header and body readers consume.
CHTTPClient::CHTTPClient() : m_pBuffer(new uint8_t[HTTP_RECEIVE_BUFFER_SIZE]) {}

CHTTPClient::~CHTTPClient() {
  // The socket-wait registration refers to this object, so it is dropped before anything else
  // goes.
  xSockWaitForget(this);
  CloseSocket();
  if (m_Started) xClosedownSockets(m_SocketCount, &m_Crypt);
  delete m_pCurrent;
  DeleteAll<SRequest>(m_Pending);
  // Every request with a note is also on the finished list, which owns it.
  m_Notes.KillAll();
  DeleteAll<SRequest>(m_Finished);
  delete[] m_pBuffer;
}

// ---- connection ----

int32_t CHTTPClient::Startup() {
  // A second Startup call does nothing until Closedown has run.
  if (m_Started) return 1;
  if (!xStartupSockets(m_SocketCount, 1, &m_Crypt)) {
    m_LastError = xDownloadReportError(DOWNLOAD_ERR_CONNECT, "xStatupSockets failed", "CHTTPClient::Startup",
                                       kSource, __LINE__);
    return 0;
  }
  m_Started = 1;
  return 1;
}

void CHTTPClient::Closedown() {
  CloseSocket();
  if (m_Started) xClosedownSockets(m_SocketCount, &m_Crypt);
  m_Started = 0;
}

int32_t CHTTPClient::Connect(const char* host, uint16_t port) {
  // On bad input this returns 0 and leaves the state unchanged.
  if (!host || !*host || !xHTTPIsSafeText(host)) return 0;
  if (SetText(m_Host, host) != 1) return 0;
  // A file under way is fetched again over the new connection.
  if (m_pCurrent) {
    m_Pending.InsertFirst(m_pCurrent);
    m_pCurrent = nullptr;
  }
  m_File.Close();
  m_HasHost = 1;
  m_Port = port;
  // The socket is opened by the next Update, through StateConnect(0), which also resets the
  // reconnect allowance.
  SetState(HTTPSTATE_CONNECT);
  return 1;
}

int32_t CHTTPClient::Reconnect() {
  // Runs a step at once. StateConnect(1) uses up one unit of the reconnect allowance, or fails
  // with DOWNLOAD_ERR_RECONNECTS when none is left.
  SetState(HTTPSTATE_RECONNECT);
  return Update();
}

int32_t CHTTPClient::Disconnect() {
  if (m_pCurrent) {
    m_Pending.InsertFirst(m_pCurrent);
    m_pCurrent = nullptr;
  }
  m_File.Close();
  CloseSocket();
  // Because a host is still set, the next Update's Step moves from here back to HTTPSTATE_CONNECT.
  SetState(HTTPSTATE_NOCONNECTION);
  return 1;
}

void CHTTPClient::CloseSocket() {
  if (m_Socket >= 0) {
    if (m_Crypt.m_Started) xDisconnectSocket(m_Socket, m_Connected, &m_Crypt);
    else xCloseSocket(m_Socket);
  }
  m_Socket = -1;
  m_Connected = 0;
  // Bytes buffered from the old connection are dropped so they are never parsed as a reply on the
  // next one. The reply count restarts too, since StateSendRequest and StateNextRequest test it.
  m_BufferStart = m_BufferEnd = 0;
  m_RepliesOnConnection = 0;
}

// ---- requests ----

int32_t CHTTPClient::RetrieveFile(const char* local, const char* remote) {
  if (!local || !remote || !*local || !*remote || !xHTTPIsSafeText(remote))
    return xDownloadReportError(DOWNLOAD_ERR_PARAMETERS, nullptr, "CHTTPClient::RetrieveFile", kSource, __LINE__);
  auto* request = new (std::nothrow) SRequest;
  if (!request || SetText(request->m_Local, local) != 1 || SetText(request->m_Remote, remote) != 1 ||
      !m_Pending.InsertLast(request)) {
    delete request;
    return xDownloadReportError(DOWNLOAD_ERR_MEMORY, nullptr, "CHTTPClient::RetrieveFile", kSource, __LINE__);
  }
  // The start position and expected size are one-shot values: they are copied into this request
  // and then cleared, so a later RetrieveFile starts from 0 unless they are set again.
  request->m_StartPosition = m_NextStartPosition;
  request->m_ExpectedSize = m_NextExpectedSize;
  m_NextStartPosition = 0;
  m_NextExpectedSize = 0;
  // A transfer or connect under way takes the new request when it is done.
  if (m_State == HTTPSTATE_IDLE || m_State == HTTPSTATE_NOCONNECTION) SetState(HTTPSTATE_NEXTREQUEST);
  return 1;
}

int32_t CHTTPClient::SetDownloadStartPosition(uint32_t position) {
  // Applies only to the next RetrieveFile, which consumes it.
  m_NextStartPosition = position;
  return 1;
}

int32_t CHTTPClient::SetLoginName(const char* name) { return SetText(m_Login, name); }
int32_t CHTTPClient::SetLoginPassword(const char* password) { return SetText(m_Password, password); }

void CHTTPClient::SetAppLogCallback(TDownloadAppLogFunc callback, void* user) {
  m_pAppLog = callback;
  m_pAppLogUser = user;
}

int32_t CHTTPClient::IsDownloading() {
  // This relies on the state values from HTTPSTATE_SENDREQUEST to HTTPSTATE_READBODY being
  // contiguous.
  return (m_State >= HTTPSTATE_SENDREQUEST && m_State <= HTTPSTATE_READBODY) || m_Pending.GetNumNodes() > 0;
}

int32_t CHTTPClient::IsWaitingForUserCommands() {
  return m_State == HTTPSTATE_IDLE && m_Pending.GetNumNodes() == 0;
}

int32_t CHTTPClient::IsUserCommands() { return !IsWaitingForUserCommands(); }

int32_t CHTTPClient::IsDownloadedNote() { return m_Notes.GetNumNodes() > 0; }

int32_t CHTTPClient::GetDownloadedNote(uint32_t& time, int32_t& hasSize, uint32_t& size, char*& local,
                                       char*& remote) {
  // Notes are read oldest first.
  if (!m_Notes.First()) {
    LogString("No downloaded notes exists");
    return 0;
  }
  const auto* request = static_cast<const SRequest*>(m_Notes.Get());
  // The caller owns both copies and frees them with xFree. If either allocation fails, neither is
  // returned and the note stays for a later call.
  local = xStrdup(request->m_Local.c_str());
  remote = xStrdup(request->m_Remote.c_str());
  if (!local || !remote) {
    xFree(local);
    xFree(remote);
    local = remote = nullptr;
    return 0;
  }
  // Time is the elapsed value that FinishFile took from m_Progress. The size always counts as
  // known.
  time = request->m_DownloadTime;
  hasSize = 1;
  size = request->m_FileSize;
  // Only the note goes; the request stays on m_Finished, which owns it.
  m_Notes.Delete(1);
  return 1;
}

// m_HaveHeader is set only by a final reply, so an interim 1xx header reports nothing.
int32_t CHTTPClient::GetDownloadHasFileSize() { return m_HaveHeader ? m_HeaderReader.Header().m_HasLength : 0; }

uint32_t CHTTPClient::GetDownloadFileSize() { return m_HaveHeader ? m_HeaderReader.Header().m_ContentLength : 0; }

const char* CHTTPClient::GetDownloadLocalFileName() { return m_pCurrent ? m_pCurrent->m_Local.c_str() : nullptr; }

const char* CHTTPClient::GetDownloadRemoteFileName() { return m_pCurrent ? m_pCurrent->m_Remote.c_str() : nullptr; }

// ---- logs ----

void CHTTPClient::LogApp(const char* format, ...) {
  if (!m_pAppLog || !format) return;
  va_list args;
  va_start(args, format);
  std::string text = xFormatText(format, args);
  va_end(args);
  m_pAppLog(text.data(), m_pAppLogUser);
}

void CHTTPClient::Log(const char* format, ...) {
  // Formatting is skipped when neither the log switch nor an app callback would take the text.
  if (!GetLogSwitch() && !m_pAppLog) return;
  va_list args;
  va_start(args, format);
  const std::string text = xFormatText(format, args);
  va_end(args);
  LogString("%s", text.c_str());
  LogApp("%s", text.c_str());
}

// ---- the state machine ----

void CHTTPClient::SetState(int32_t state) {
  m_State = state;
  // The timestamp is what the connect and header timeouts are measured from.
  m_StateTime = xGetTime();
}

// Returns the code so that "return HTTP_FAIL(...)" passes it straight out of Step. Update reads
// the message pointer right after Step returns and clears it before the next step.
int32_t CHTTPClient::Fail(int32_t code, const char* message, int line) {
  m_LastError = code;
  m_pErrorMessage = message;
  m_ErrorLine = line;
  return code;
}

int32_t CHTTPClient::Fail(int32_t code, int line) { return Fail(code, nullptr, line); }

int32_t CHTTPClient::Update() {
  m_pErrorMessage = nullptr;
  const int32_t failedState = m_State;
  // Step returns 0 to carry on or a negative code on failure.
  const int32_t code = Step();
  int32_t result = 1;
  if (code < 0) {
    xDownloadReportError(code, m_pErrorMessage, StepName(failedState), kSource, m_ErrorLine);
    result = Failed(code);
  }
  // Runs after the step, so the watch matches the state the step left behind.
  WatchSocket();
  return result;
}

void CHTTPClient::WatchSocket() {
  // The registration is dropped every time, so a state that waits on nothing keeps no stale watch.
  xSockWaitForget(this);
  if (m_Socket < 0 || !xDownloadFrameWaitsOnSockets()) return;
  // Only states that wait on the socket: an idle connection that the server closed stays
  // readable, and would end every frame at once.
  switch (m_State) {
    case HTTPSTATE_CONNECTING:
    case HTTPSTATE_SENDREQUEST:
      xSockWaitWatch(this, m_Socket, 0, 1);
      break;
    case HTTPSTATE_READHEADER:
    case HTTPSTATE_READBODY:
      xSockWaitWatch(this, m_Socket, 1, 0);
      break;
    default:
      break;
  }
}

int32_t CHTTPClient::Failed(int32_t code) {
  // The server's own status line stands for a refusal; a failure of the transfer is named.
  if (code != DOWNLOAD_ERR_RECONNECTS && code != DOWNLOAD_ERR_UNAUTHORIZED) SetFailureCause(xDownloadErrorText(code));
  if (IsReconnectCode(code)) {
    // The file keeps what came; the request goes out again over a new connection, for the bytes
    // not yet in hand (a server that does not take the range sends the whole file again).
    m_File.Close();
    CloseSocket();
    // The resume point is the size of the file on disk, and only while a file was being written.
    // Example: 4096 bytes on disk make the retry ask from byte 4096.
    if (m_pCurrent && m_WritingFile) {
      uint32_t have = 0;
      if (xFileSize(m_pCurrent->m_Local.c_str(), &have) && have > 0) m_pCurrent->m_StartPosition = have;
    }
    m_WritingFile = 0;
    // A resend is arranged only when a request was under way; a connection that was idle simply
    // reconnects.
    m_ResendAfterConnect = m_pCurrent != nullptr;
    if (m_ResendAfterConnect) CountRetry();
    SetState(HTTPSTATE_RECONNECT);
    return 1;
  }
  m_WritingFile = 0;
  switch (code) {
    case DOWNLOAD_ERR_RECONNECTS:  // stays, and says so at every step
    case DOWNLOAD_ERR_UNAUTHORIZED:
      break;
    case DOWNLOAD_ERR_PARAMETERS:  // no server to go to: wait for Connect
      SetState(HTTPSTATE_NOCONNECTION);
      break;
    default:
      // The connection is in no known state after a bad reply or a local failure.
      m_File.Close();
      CloseSocket();
      DropCurrent();
      SetState(HTTPSTATE_NOCONNECTION);
      break;
  }
  return 0;
}

int32_t CHTTPClient::Step() {
  switch (m_State) {
    case HTTPSTATE_NOCONNECTION:
      // Waits here until Connect has given a host.
      if (m_HasHost) SetState(HTTPSTATE_CONNECT);
      return 0;
    case HTTPSTATE_CONNECT: return StateConnect(0);
    case HTTPSTATE_CONNECTING: return StateConnecting();
    case HTTPSTATE_NEXTREQUEST: return StateNextRequest();
    case HTTPSTATE_RECONNECT: return StateConnect(1);
    case HTTPSTATE_SENDREQUEST: return StateSendRequest();
    case HTTPSTATE_READHEADER: return StateReadHeader();
    case HTTPSTATE_READBODY: return StateReadBody();
    case HTTPSTATE_FILEDONE: return StateFileDone();
    default: return 0;  // idle, refused
  }
}

int32_t CHTTPClient::StateConnect(int32_t reconnect) {
  if (!m_HasHost) return HTTP_FAIL(DOWNLOAD_ERR_PARAMETERS);
  if (reconnect) {
    // The allowance is reset by each fresh connect and each finished or dropped file, so it limits
    // reconnects per file. Once it is used up, the state stays at reconnect and fails on every
    // step.
    if (m_ReconnectAllowance <= 0) return HTTP_FAIL(DOWNLOAD_ERR_RECONNECTS);
    --m_ReconnectAllowance;
    Log("[CHTTPClient::StateConnect] --- Reconnecting to: %s:%d", m_Host.c_str(), m_Port);
  } else {
    m_ReconnectAllowance = HTTP_RECONNECT_ALLOWANCE;
    m_ResendAfterConnect = 0;
    Log("[CHTTPClient::StateConnect] --- Connecting to: %s:%d", m_Host.c_str(), m_Port);
  }
  CloseSocket();
  // This only starts the connection; StateConnecting finishes it.
  if (!xConnectSocket(m_Host.c_str(), m_Port, nullptr, 0, m_Socket, nullptr, &m_Crypt))
    return HTTP_FAIL(DOWNLOAD_ERR_CONNECT, xGetSocketErrorText());
  SetState(HTTPSTATE_CONNECTING);
  return 0;
}

int32_t CHTTPClient::StateConnecting() {
  if (!xNonBlockedConnectHandler(m_Host.c_str(), m_Port, nullptr, 0, m_Socket, m_Connected, &m_Crypt))
    return HTTP_FAIL(DOWNLOAD_ERR_CONNECT);
  if (m_Connected) {
    Log("[CHTTPClient::StateConnecting] --- Connected to: %s:%d", m_Host.c_str(), m_Port);
    // The request text is cleared so that it is rebuilt with the start position Failed just set.
    if (m_ResendAfterConnect && m_pCurrent) {
      m_RequestText.clear();
      SetState(HTTPSTATE_SENDREQUEST);
    } else {
      SetState(m_Pending.GetNumNodes() ? HTTPSTATE_NEXTREQUEST : HTTPSTATE_IDLE);
    }
    m_ResendAfterConnect = 0;
    return 0;
  }
  // The timeout is measured from entering HTTPSTATE_CONNECTING.
  if (xTimeDiff(m_StateTime, xGetTime()) > m_ConnectTimeout) return HTTP_FAIL(DOWNLOAD_ERR_CONNECT_TIMEOUT);
  return 0;
}

int32_t CHTTPClient::StateNextRequest() {
  if (!m_Pending.GetNumNodes()) {
    SetState(HTTPSTATE_IDLE);
    return 0;
  }
  if (m_Socket < 0 || !m_Connected) {
    SetState(HTTPSTATE_CONNECT);
    return 0;
  }
  // A kept connection that the server closed while it was idle, or on which it sent something
  // unasked, carries no further request.
  if (m_RepliesOnConnection > 0 && (Buffered() > 0 || Receive() != 0)) {
    Log("[CHTTPClient::StateNextRequest] --- Connection closed by server");
    CloseSocket();
    SetState(HTTPSTATE_CONNECT);
    return 0;
  }
  m_pCurrent = TakeFirst<SRequest>(m_Pending);
  // A range is asked for only when the local file holds the bytes before it.
  uint32_t localSize = 0;
  // Example: a start of 1000 with a 600-byte local file, or no local file at all, turns into a
  // whole download from 0.
  if (m_pCurrent->m_StartPosition &&
      (!xFileSize(m_pCurrent->m_Local.c_str(), &localSize) || localSize < m_pCurrent->m_StartPosition)) {
    Log("[CHTTPClient::StateNextRequest] --- Local file shorter than %lu: getting all of it",
        static_cast<unsigned long>(m_pCurrent->m_StartPosition));
    m_pCurrent->m_StartPosition = 0;
  }
  m_RequestText.clear();
  SetState(HTTPSTATE_SENDREQUEST);
  return 0;
}

int32_t CHTTPClient::StateSendRequest() {
  const uint32_t now = xGetTime();
  // An empty m_RequestText marks a new attempt: the text is built once, then sent across as many
  // steps as the socket needs, with m_RequestSent marking progress.
  if (m_RequestText.empty()) {
    SHTTPGetRequest request;
    request.m_pPath = m_pCurrent->m_Remote.c_str();
    request.m_pHost = m_Host.c_str();
    request.m_Port = m_Port;
    request.m_KeepAlive = m_KeepAlive;
    // Credentials go out only when both a login and a password are set.
    if (!m_Login.empty() && !m_Password.empty()) {
      request.m_pLogin = m_Login.c_str();
      request.m_pPassword = m_Password.c_str();
    }
    request.m_StartPosition = m_pCurrent->m_StartPosition;
    const int32_t built = xHTTPBuildGetRequest(request, m_RequestText);
    if (built != 1) return HTTP_FAIL(built);
    m_RequestSent = 0;
    m_LastSendTime = now;
    m_Progress.Start();  // every attempt counts its file from nothing
    m_BodyStart = 0;
  }
  const uint32_t before = m_RequestSent;
  uint32_t noRead = 0;
  const int32_t r = xSocketHandler(m_Socket, m_Connected, nullptr, noRead, 0, m_RequestText.data(), m_RequestSent,
                                   static_cast<uint32_t>(m_RequestText.size()), &m_Crypt);
  // On a connection that has carried replies, a failed send means the server has gone.
  if (!r) return HTTP_FAIL(m_RepliesOnConnection ? DOWNLOAD_ERR_DISCONNECTED : DOWNLOAD_ERR_SOCKET_WRITE);
  if (!m_Connected) return HTTP_FAIL(DOWNLOAD_ERR_DISCONNECTED);
  // The send timeout counts from the last step that sent something, not from the start of the
  // state.
  if (m_RequestSent > before) m_LastSendTime = now;
  if (m_RequestSent >= m_RequestText.size()) {
    // The header reader starts clean for this reply.
    m_HeaderReader.Reset();
    m_HaveHeader = 0;
    SetState(HTTPSTATE_READHEADER);
    return 0;
  }
  if (xTimeDiff(m_LastSendTime, now) > m_DataTimeout) {
    Log("[CHTTPClient::StateSendRequest] --- Timeout");
    return HTTP_FAIL(DOWNLOAD_ERR_TIMEOUT);
  }
  return 0;
}

int32_t CHTTPClient::Receive() {
  if (m_Socket < 0 || !m_Connected) return DOWNLOAD_ERR_DISCONNECTED;
  // The buffer is compacted only when its end is full and unread bytes sit after the start.
  // Example: end at HTTP_RECEIVE_BUFFER_SIZE and start at 3000 moves the unread bytes to the
  // front.
  if (m_BufferStart == m_BufferEnd) {
    m_BufferStart = m_BufferEnd = 0;
  } else if (m_BufferEnd == HTTP_RECEIVE_BUFFER_SIZE && m_BufferStart > 0) {
    std::memmove(m_pBuffer, m_pBuffer + m_BufferStart, Buffered());
    m_BufferEnd -= m_BufferStart;
    m_BufferStart = 0;
  }
  uint32_t fill = m_BufferEnd;
  uint32_t noWrite = 0;
  const int32_t r =
      xSocketHandler(m_Socket, m_Connected, m_pBuffer, fill, HTTP_RECEIVE_BUFFER_SIZE, nullptr, noWrite, 0, &m_Crypt);
  // m_BufferEnd takes in the bytes received even when the call then reports an error.
  const uint32_t got = fill - m_BufferEnd;
  m_BufferEnd = fill;
  if (!r) return DOWNLOAD_ERR_SOCKET_READ;
  // Returns the number of bytes received, 0 when none came yet, or a negative code.
  if (got) return static_cast<int32_t>(got);
  return m_Connected ? 0 : DOWNLOAD_ERR_DISCONNECTED;
}

int32_t CHTTPClient::StateReadHeader() {
  // Bytes already buffered, such as those left after an interim reply, are parsed before reading.
  // At most kHeaderReadsPerStep reads are made per step.
  for (int reads = 0;;) {
    if (Buffered()) {
      uint32_t used = 0;
      const int32_t r = m_HeaderReader.Feed(m_pBuffer + m_BufferStart, Buffered(), used);
      m_BufferStart += used;
      if (r < 0) return HTTP_FAIL(DOWNLOAD_ERR_PARSE, m_HeaderReader.ErrorText());
      if (r == 1) {
        const int32_t taken = TakeHeader();
        // 0 means the body has started, so the state is now read body; a negative value is a
        // failure.
        if (taken <= 0) return taken;
        continue;  // an interim reply: the real one follows
      }
    }
    if (reads++ == kHeaderReadsPerStep) break;
    const int32_t n = Receive();
    if (n < 0) return HTTP_FAIL(n);
    if (n == 0) break;
  }
  // This timeout covers the whole header, counted from entering the state, not from the last byte
  // received.
  if (xTimeDiff(m_StateTime, xGetTime()) > m_DataTimeout) return HTTP_FAIL(DOWNLOAD_ERR_TIMEOUT);
  return 0;
}

// 0 when the reply was taken, 1 for an interim reply, negative on failure.
int32_t CHTTPClient::TakeHeader() {
  const SHTTPResponseHeader& h = m_HeaderReader.Header();
  if (h.m_Status >= 100 && h.m_Status < 200) {
    // A 1xx reply is skipped. The loop goes on with the bytes after it in the buffer.
    m_HeaderReader.Reset();
    return 1;
  }
  m_HaveHeader = 1;
  // StateSendRequest and StateNextRequest treat a connection that has carried a reply differently.
  ++m_RepliesOnConnection;
  m_KeepAlive = h.m_KeepAlive;
  switch (h.m_Status) {
    case 200:
      return StartBody(EBodyUse::File);
    case 206: {
      const uint32_t start = m_pCurrent->m_StartPosition;
      // The arithmetic is done in 64 bits so a last byte of UINT32_MAX cannot overflow. Example:
      // bytes 1000-1999 with a length of 1000 fit, since 1999-1000+1 = 1000.
      const bool lengthFits = !h.m_HasLength || uint64_t{h.m_ContentLength} == uint64_t{h.m_LastByte} - h.m_FirstByte + 1;
      // The part is written only when a range was asked for and the server's first byte is exactly
      // the one asked for.
      if (h.m_Partial && start && h.m_FirstByte == start && lengthFits) return StartBody(EBodyUse::File);
      if (start) {
        Log("[CHTTPClient::StateGetHeader] --- Range not as asked for: getting all of %s", m_pCurrent->m_Remote.c_str());
        m_pCurrent->m_StartPosition = 0;
        // The body is read and thrown away; FinishBody then puts the request back at the head of
        // the queue to fetch the whole file.
        return StartBody(EBodyUse::DiscardAndRepeat);
      }
      break;  // a part that was never asked for
    }
    case 401:
      NoteRefusal(h, m_pCurrent->m_Remote.c_str());
      CloseSocket();
      // Nothing runs in the refused state. The request stays current, and a later Connect puts it
      // back at the head of the queue.
      SetState(HTTPSTATE_REFUSED);
      return HTTP_FAIL(DOWNLOAD_ERR_UNAUTHORIZED);
    case 404:
      Log("[CHTTPClient::StateGetHeader] --- File not found: %s", m_pCurrent->m_Remote.c_str());
      NoteRefusal(h, m_pCurrent->m_Remote.c_str());
      // The body is read and dropped, and FinishBody deletes the request.
      return StartBody(EBodyUse::Discard);
    default:
      break;
  }
  // Any other status, or a 206 that was never asked for, is reported and its body discarded, and
  // the request is dropped.
  NoteRefusal(h, m_pCurrent->m_Remote.c_str());
  m_LastError = xDownloadReportError(DOWNLOAD_ERR_UNKNOWN, "Unknown response received", StepName(m_State), kSource,
                                     __LINE__);
  return StartBody(EBodyUse::Discard);
}

// Example cause: "HTTP/1.1 404 Not Found (/a/b.bin)". snprintf cuts the line to fit the buffer.
void CHTTPClient::NoteRefusal(const SHTTPResponseHeader& h, const char* remote) {
  char line[HTTP_MAX_LINE + 64];
  std::snprintf(line, sizeof line, "HTTP/%d.%d %d %s", static_cast<int>(h.m_Major), static_cast<int>(h.m_Minor),
                static_cast<int>(h.m_Status), h.m_Reason);
  SetFailureCause(std::string(line) + " (" + (remote ? remote : "") + ")");
}

int32_t CHTTPClient::StartBody(EBodyUse use) {
  const SHTTPResponseHeader& h = m_HeaderReader.Header();
  m_BodyUse = use;
  EHTTPBody kind = EHTTPBody::Length;
  uint32_t length = 0;
  // 204 and 304 carry no body. Chunked coding is chosen before any length the header gives.
  if (h.m_Status == 204 || h.m_Status == 304) {
    length = 0;
  } else if (h.m_Chunked) {
    kind = EHTTPBody::Chunked;
  } else if (h.m_HasLength) {
    length = h.m_ContentLength;
  } else {
    // Only the server's close ends this body, so the connection cannot carry another.
    kind = EHTTPBody::UntilClose;
    m_KeepAlive = 0;
  }
  m_BodyReader.Start(kind, length);
  m_LastDataTime = xGetTime();
  SetState(HTTPSTATE_READBODY);
  if (use != EBodyUse::File) {
    // A long error page is not worth reading: the connection goes instead.
    if (kind == EHTTPBody::Length && length > HTTP_MAX_DISCARDED_BODY) {
      CloseSocket();
      m_KeepAlive = 0;
      return FinishBody();
    }
    return 0;
  }
  // Progress counts only this body. m_BodyStart holds the offset of a resumed part, so the
  // bytes-transferred count includes what was already on disk.
  m_Progress.Start();
  m_BodyStart = h.m_Status == 206 ? h.m_FirstByte : 0;
  return OpenLocalFile();
}

int32_t CHTTPClient::OpenLocalFile() {
  const SHTTPResponseHeader& h = m_HeaderReader.Header();
  const char* local = m_pCurrent->m_Local.c_str();
  int32_t opened;
  if (h.m_Status == 206) {
    Log("[CHTTPClient::InitGetData] --- Getting partial data: %lu-%lu/%lu", static_cast<unsigned long>(h.m_FirstByte),
        static_cast<unsigned long>(h.m_LastByte), static_cast<unsigned long>(h.m_TotalLength));
    // A 206 reply continues the local file at the first byte sent; every other reply rewrites the
    // file through Create.
    opened = m_File.Resume(local, h.m_FirstByte);
  } else {
    if (h.m_HasLength && !h.m_Chunked)
      Log("[CHTTPClient::InitGetData] --- Getting data. Length: %lu", static_cast<unsigned long>(h.m_ContentLength));
    else
      Log("[CHTTPClient::InitGetData] --- Getting data. Unknown length");
    opened = m_File.Create(local);
  }
  if (!opened) {
    NoteLocalFailure(m_File);
    return HTTP_FAIL(DOWNLOAD_ERR_FILE_WRITE);
  }
  // This tells Failed to take the resume point from the file on disk.
  m_WritingFile = 1;
  return 0;
}

uint32_t CHTTPClient::GetDownloadBytesTransfered() {
  const uint64_t bytes = uint64_t{m_BodyStart} + m_Progress.GetBytes();
  // Example: resuming at 4096 with 1000 new bytes gives 5096. The result is capped at UINT32_MAX.
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

uint64_t CHTTPClient::BodyFileBytes() const {
  const SHTTPResponseHeader& h = m_HeaderReader.Header();
  // The file position reached after the data the body reader has delivered so far, including the
  // piece just taken. This is why the caller subtracts size.
  return uint64_t{h.m_Status == 206 ? h.m_FirstByte : 0} + m_BodyReader.GetDataBytes();
}

int32_t CHTTPClient::StateReadBody() {
  const uint32_t stepStart = xGetTime();
  uint64_t readThisStep = 0;
  for (;;) {
    // The buffer is drained before any new read. Each step is bounded by DOWNLOAD_STEP_BYTE_BUDGET
    // and DOWNLOAD_STEP_TIME_BUDGET_MS.
    while (Buffered() && !m_BodyReader.IsDone()) {
      uint32_t used = 0, offset = 0, size = 0;
      const int32_t r = m_BodyReader.Take(m_pBuffer + m_BufferStart, Buffered(), used, offset, size);
      const uint8_t* data = m_pBuffer + m_BufferStart + offset;
      m_BufferStart += used;
      if (r < 0) return HTTP_FAIL(DOWNLOAD_ERR_PARSE, m_BodyReader.ErrorText());
      // Pieces with no data, such as chunk framing, are consumed without a write.
      if (!size) continue;
      if (m_BodyUse == EBodyUse::File) {
        // A reply that claims more than the file the caller expects (or never ends) is over once
        // the file is whole: its size, then its checksum, are the caller's to judge.
        const uint64_t before = BodyFileBytes() - size;
        const uint64_t expected = m_pCurrent->m_ExpectedSize;
        // Example: expected 5000, 4900 already in the file and a 300-byte piece keeps 100 bytes.
        // The reply is then cut off below. An expected size of 0 keeps everything.
        const uint32_t keep =
            !expected ? size : before >= expected ? 0 : static_cast<uint32_t>(std::min<uint64_t>(size, expected - before));
        if (!m_File.Write(data, keep)) {
          NoteLocalFailure(m_File);
          return HTTP_FAIL(DOWNLOAD_ERR_FILE_WRITE);
        }
        m_Progress.Add(keep);
        if (expected && before + keep >= expected && !m_BodyReader.IsDone()) {
          Log("[CHTTPClient::StateGetData] --- %s has its expected %lu bytes; the rest of the reply is not read",
              m_pCurrent->m_Local.c_str(), static_cast<unsigned long>(m_pCurrent->m_ExpectedSize));
          CloseSocket();
          m_KeepAlive = 0;
          return FinishBody();
        }
      } else if (m_BodyReader.GetDataBytes() > HTTP_MAX_DISCARDED_BODY) {
        CloseSocket();
        m_KeepAlive = 0;
        return FinishBody();
      }
    }
    if (m_BodyReader.IsDone()) return FinishBody();
    if (readThisStep >= DOWNLOAD_STEP_BYTE_BUDGET || xTimeDiff(stepStart, xGetTime()) >= DOWNLOAD_STEP_TIME_BUDGET_MS) break;
    const int32_t n = Receive();
    if (n == DOWNLOAD_ERR_DISCONNECTED) {
      // A body that the reader can end at the close is complete. Any other disconnect fails with a
      // reconnect code, so Failed resumes the file.
      if (m_BodyReader.Closed()) return FinishBody();
      Log("[CHTTPClient::StateGetData] --- Connection closed after %lu bytes",
          static_cast<unsigned long>(m_BodyReader.GetDataBytes()));
      return HTTP_FAIL(DOWNLOAD_ERR_DISCONNECTED);
    }
    if (n < 0) return HTTP_FAIL(n);
    if (n == 0) break;
    readThisStep += static_cast<uint32_t>(n);
  }
  const uint32_t now = xGetTime();
  // The data timeout counts from the last step that read anything.
  if (readThisStep) {
    m_LastDataTime = now;
  } else if (xTimeDiff(m_LastDataTime, now) > m_DataTimeout) {
    m_File.Close();
    return HTTP_FAIL(DOWNLOAD_ERR_TIMEOUT);
  }
  return 0;
}

int32_t CHTTPClient::FinishBody() {
  switch (m_BodyUse) {
    case EBodyUse::File:
      return FinishFile();
    case EBodyUse::Discard:
      DropCurrent();
      break;
    case EBodyUse::DiscardAndRepeat:
      // The request goes to the head of the queue so it is retried before any other request.
      m_Pending.InsertFirst(m_pCurrent);
      m_pCurrent = nullptr;
      break;
  }
  SetState(HTTPSTATE_FILEDONE);
  return 0;
}

int32_t CHTTPClient::FinishFile() {
  m_WritingFile = 0;
  if (!m_File.Close()) {
    NoteLocalFailure(m_File);
    return HTTP_FAIL(DOWNLOAD_ERR_FILE_WRITE);
  }
  const SHTTPResponseHeader& h = m_HeaderReader.Header();
  const uint32_t elapsed = m_Progress.GetElapsed();
  const uint32_t bytes = m_Progress.GetBytes();
  Log("[CHTTPClient::StateGetData] --- File download complete: %.2fKb/s",
      static_cast<double>(bytes) / (elapsed ? elapsed : 1) * 0.9765625);
  m_pCurrent->m_DownloadTime = elapsed;
  // Example: a part starting at 4096 with 1000 bytes kept gives a size of 5096.
  m_pCurrent->m_FileSize = (h.m_Status == 206 ? h.m_FirstByte : 0) + bytes;
  // If the finished list cannot take the request, it is deleted. Once that list holds it, a failed
  // note insert only clears the pointer, because the finished list owns it.
  if (!m_Finished.InsertLast(m_pCurrent)) {
    DropCurrent();
    return HTTP_FAIL(DOWNLOAD_ERR_MEMORY);
  }
  if (!m_Notes.InsertLast(m_pCurrent)) {
    m_pCurrent = nullptr;
    return HTTP_FAIL(DOWNLOAD_ERR_MEMORY);
  }
  m_pCurrent = nullptr;
  // Each finished file gets a full reconnect allowance for the next one.
  m_ReconnectAllowance = HTTP_RECONNECT_ALLOWANCE;
  SetState(HTTPSTATE_FILEDONE);
  return 0;
}

void CHTTPClient::DropCurrent() {
  delete m_pCurrent;
  m_pCurrent = nullptr;
  m_ReconnectAllowance = HTTP_RECONNECT_ALLOWANCE;
}

int32_t CHTTPClient::StateFileDone() {
  // The connection is kept only when the last reply allowed it; otherwise the next request
  // connects again.
  if (!m_KeepAlive) CloseSocket();
  SetState(HTTPSTATE_NEXTREQUEST);
  return 0;
}
