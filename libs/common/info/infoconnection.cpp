// The info servers, the link and what the caller reads; the request loops are in inforequests.cpp.
#include "common/info/infoconnection.h"

#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/dialogs/messagebox.h"
#include "ostrel/resources/resdata.h"
#include "ostrelcomm/commtcp.h"

namespace {
// The link's object name, given to every link this connection opens.
constexpr const char* kLinkName = "InfoConnectionToServer";
constexpr const char* kServersChunk = "FileMapServers";
constexpr const char* kServerItem = "server";
constexpr int32_t kServerValues = 7;
// The highest port ParsePort accepts.
constexpr uint32_t kMaxPort = 65535;
}  // namespace

// ---- one server ----

IpServerConnection::IpServerConnection(const char* address, const char* casinoName, const char* port,
                                       const char* proxyFlag, const char* proxyAddress, const char* proxyCryptFlag,
                                       const char* proxyPort)
    : m_Address(xTextOrEmpty(address)),
      m_CasinoName(xTextOrEmpty(casinoName)),
      m_Port(ParsePort(port)),
      m_ProxyFlag(ParseFlag(proxyFlag)),
      m_ProxyAddress(xTextOrEmpty(proxyAddress)),
      m_ProxyCryptFlag(ParseFlag(proxyCryptFlag)),
      m_ProxyPort(ParsePort(proxyPort)) {}

IpServerConnection::~IpServerConnection() = default;

int32_t IpServerConnection::ParseFlag(const char* text) {
  // "true" and "True" turn the flag on; "yes" or "2" leave it off.
  return text && (xStricmp(text, "TRUE") == 0 || xStrcmp(text, "1") == 0) ? 1 : 0;
}

int32_t IpServerConnection::ParsePort(const char* text) {
  if (!text || !*text) return 0;
  uint32_t value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * 10 + static_cast<uint32_t>(*p - '0');
    // The check runs after each digit, so the value can never overflow: "65536" fails on its last
    // digit, and "80a" or "+80" fail on the non-digit.
    if (value > kMaxPort) return 0;
  }
  return static_cast<int32_t>(value);
}

// ---- the connection ----

CInfoConnection::CInfoConnection() = default;

// The link is disconnected before it is destroyed, and Flush then frees the rest.
CInfoConnection::~CInfoConnection() {
  DisConnect();
  m_pComm.reset();
  Flush();
}

// m_pScript becomes null, which makes the next SetNextserver reload the script. The error text and
// the last answer are kept.
void CInfoConnection::Flush() {
  FreeFileMap();
  m_pRefusal.reset();
  m_LocalProblem.clear();
  m_Servers.clear();
  m_Position = 0;
  m_pScript.reset();
  FreeReply();
}

void CInfoConnection::FreeReply() {
  xFree(m_pReply);
  m_pReply = nullptr;
  m_ReplySize = 0;
}

void CInfoConnection::FreeFileMap() {
  // Swapping with an empty vector also releases the capacity, which clear would keep.
  std::vector<char>().swap(m_FileMap);
  m_FileMapSize = 0;
}

int32_t CInfoConnection::SetNextserver() {
  if (m_pRefusal || !m_LocalProblem.empty()) return 0;
  // The first call after construction or Flush ends up here. A script that loads but lists no
  // server keeps m_pScript set, so later calls reach the exhausted check.
  if (!m_pScript) return LoadServers() && !m_Servers.empty() ? 1 : 0;
  // Exhausted: nothing more until Flush.
  if (m_Servers.empty()) return 0;
  // With 3 servers, the first three calls return 1 at positions 0, 1 and 2; the fourth reaches 3,
  // frees the list and returns 0.
  if (++m_Position < m_Servers.size()) return 1;
  m_Servers.clear();
  m_Position = 0;
  return 0;
}

int32_t CInfoConnection::LoadServers() {
  m_pScript = std::make_unique<CResData>();
  if (!m_pScript->Load(INFO_SCRIPT_FILE)) {
    // A failed load drops the script, so the next call tries loading it again.
    m_pScript.reset();
    return 0;
  }
  ReadTimeouts();
  m_Servers.clear();
  m_Position = 0;
  AddResourceServer();
  AddScriptServers();
  return 1;
}

void CInfoConnection::ReadTimeouts() {
  struct SKey {
    const char* m_pName;
    uint32_t* m_pValue;
    uint32_t m_Default;
  };
  const SKey keys[] = {
      {"IC_CONNECT_TIMEOUT", &m_ConnectTimeout, IC_CONNECT_TIMEOUT_DEFAULT},
      {"RCF_TIMEOUT", &m_FileMapTimeout, RCF_TIMEOUT_DEFAULT},
      {"RCFS_TIMEOUT", &m_FileSizeTimeout, RCFS_TIMEOUT_DEFAULT},
      {"RCC_TIMEOUT", &m_ConnectionTimeout, RCC_TIMEOUT_DEFAULT},
      {"RCI_TIMEOUT", &m_InfoTimeout, RCI_TIMEOUT_DEFAULT},
      {"MIN_TIMEOUT", &m_MinTimeout, MIN_TIMEOUT_DEFAULT},
  };
  // Defaults are set first, so a missing data chunk or key never keeps a value read from an
  // earlier script.
  for (const SKey& key : keys) *key.m_pValue = key.m_Default;
  if (!m_pScript->EnterDataChunk()) return;
  for (const SKey& key : keys) {
    uint32_t value = 0;
    if (m_pScript->GetItem(key.m_pName, KULONG, &value, KEND)) *key.m_pValue = value;
  }
  m_pScript->ExitDataChunk();
}

void CInfoConnection::AddResourceServer() {
  const char* text[kServerValues];
  // If any of strings 10000 to 10006 is missing, no resource server is added.
  for (int32_t i = 0; i < kServerValues; ++i)
    if (!(text[i] = m_pScript->GetResString(IC_STR_ADDRESS + i))) return;
  // The strings hold the proxy address behind the two flags; the server takes it before the second.
  m_Servers.push_back(std::make_unique<IpServerConnection>(text[0], text[1], text[2], text[3], text[5], text[4], text[6]));
}

void CInfoConnection::AddScriptServers() {
  CResData& script = *m_pScript;
  if (!script.EnterChunk(kServersChunk)) return;
  for (int32_t more = script.FirstItem(); more && script.ItemExists(); more = script.NextItem(0)) {
    // Only non-comment items of type 1 with the keyword "server" (any case) and at least seven
    // strings count; strings beyond the seventh are ignored.
    if (script.IsComment() || script.ItemType() != 1) continue;
    const char* keyword = script.GetKeyword();
    if (!keyword || xStricmp(keyword, kServerItem) != 0 || script.GetNumStrings() < kServerValues) continue;
    const char* v[kServerValues];
    bool whole = true;
    // Any null among the seven skips the item; these values are passed in the constructor's own
    // order.
    for (int32_t i = 0; i < kServerValues; ++i) whole = whole && (v[i] = script.GetString(i)) != nullptr;
    if (whole) m_Servers.push_back(std::make_unique<IpServerConnection>(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
  }
  script.ExitChunk();
}

const IpServerConnection* CInfoConnection::Current() const {
  // After exhaustion the list is empty, so this gives null and each getter below falls back to
  // null or 0.
  return m_Position < m_Servers.size() ? m_Servers[m_Position].get() : nullptr;
}

const char* CInfoConnection::GetFilemapServerIP() const { return Current() ? Current()->GetAddress() : nullptr; }
const char* CInfoConnection::GetCasinoName() const { return Current() ? Current()->GetCasinoName() : nullptr; }
int32_t CInfoConnection::GetFilemapServerPort() const { return Current() ? Current()->GetPort() : 0; }
int32_t CInfoConnection::GetProxyFlag() const { return Current() ? Current()->GetProxyFlag() : 0; }
const char* CInfoConnection::GetProxyIP() const { return Current() ? Current()->GetProxyAddress() : nullptr; }
int32_t CInfoConnection::GetProxyCryptFlag() const { return Current() ? Current()->GetProxyCryptFlag() : 0; }
int32_t CInfoConnection::GetProxyPort() const { return Current() ? Current()->GetProxyPort() : 0; }

const char* CInfoConnection::GetErrorMessage() const {
  // A refusal with an empty text still stops SetNextserver, but here it falls through to the other
  // texts.
  if (m_pRefusal && !m_pRefusal->empty()) return m_pRefusal->c_str();
  if (!m_LocalProblem.empty()) return m_LocalProblem.c_str();
  return m_HasError ? m_ErrorText.c_str() : nullptr;
}

void CInfoConnection::SetErrorText(int32_t textId) {
  const char* text = m_pScript ? m_pScript->GetResString(textId) : nullptr;
  // The fallbacks run in order: the requested string, then the script's general connect failure
  // text, then the built-in text.
  if (!text && m_pScript) text = m_pScript->GetResString(IC_STR_CONNECT_FAILED);
  m_ErrorText = text ? text : IC_CONNECT_FAILED_TEXT;
  m_HasError = 1;
}

void CInfoConnection::ShowMessage(const char* caption, const char* text) { xMessageBox(caption, text, 0); }

// ---- the link ----

int32_t CInfoConnection::InitConnect() {
  const IpServerConnection* server = Current();
  // Port 0, which ParsePort gives for any bad text, fails before any link is built.
  bool ok = server && server->GetPort() > 0;
  // One link object serves every server in turn; a failed Startup drops it, so the next call
  // builds a new one.
  if (ok && !m_pComm) {
    m_pComm = std::make_unique<CCommRemoteClient>();
    if (!m_pComm->Startup()) m_pComm.reset();
  }
  ok = ok && m_pComm;
  if (ok) {
    CCommRemoteClient& link = *m_pComm;
    link.SetLog(0);
    link.SetObjName(kLinkName);
    // The link serves one server after another: what the last one set must not stay.
    const bool proxy = server->GetProxyFlag() != 0;
    ok = link.SetRemoteLocation(server->GetAddress(), static_cast<uint32_t>(server->GetPort())) &&
         link.SetProxy(proxy ? server->GetProxyAddress() : nullptr, proxy ? static_cast<uint32_t>(server->GetProxyPort()) : 0) &&
         link.SetEncryption(proxy && server->GetProxyCryptFlag());
    link.SetInAckMode(0);
    link.SetOutAckMode(0);
    link.SetPacketTypes(1, 0);
    // Only the location, proxy, encryption and connect steps decide ok.
    ok = ok && link.Connect();
  }
  if (ok) return 1;
  // Every failure path marks the connect failure, sets the text and closes the link before
  // returning 0.
  m_ConnectFailed = 1;
  SetErrorText(IC_STR_CONNECT_FAILED);
  DisConnect();
  return 0;
}

int32_t CInfoConnection::Connect() {
  if (!m_pComm) return 0;
  if (m_pComm->IsConnected()) return 1;
  // A null link, or a handler that fails, gives 0; a handler still waiting gives 2.
  if (!m_pComm->NonBlockedConnectHandler()) return 0;
  return m_pComm->IsConnected() ? 1 : 2;
}

void CInfoConnection::DisConnect() {
  if (!m_pComm) return;
  // The link object is kept, so InitConnect reuses it for the next server.
  m_pComm->Disconnect();
  // A late answer of this server must not pass for the next one's.
  m_pComm->EmptyQues();
}
