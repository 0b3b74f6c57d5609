/*
 * Plays a user process for a client under test. Listen opens a local TLS server whose Accept
 * callback keeps a single link, and Ticker drives the server, the link and the node on each pass.
 * Raw payloads on the link ("PingPong", "RequestNode") go to TakeRaw, and the drop settings make
 * the fake refuse or close the link at chosen points. "RequestNode" starts a server node, and
 * TakeRecords reads that node's records and answers them through the responders registered per
 * first keyword. g_pServing tells the static packet callback which fake is running its link's
 * handler, so every handler call goes through RunLink.
 */
#include "support/comm/fakeuserprocess.h"

#include <unistd.h>

#include "ostrel/base/types.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"
#include "ostrelcomm/packet.h"
#include "ostrelcomm/tls.h"
#include "support/tables.h"

namespace {

// The text of a payload up to its NUL.
std::string TextOf(const std::string& payload) { return payload.substr(0, payload.find('\0')); }

// The keyword of a record's first item; empty when it has none.
std::string FirstKeyword(const std::string& record) {
  // A record that cannot be parsed, or that has no first item, gives an empty keyword.
  CKCBL kcbl;
  if (!kcbl.Import(record.c_str(), static_cast<int32_t>(record.size())) || !kcbl.MainChunk() || !kcbl.FirstItem())
    return std::string();
  const char* keyword = kcbl.GetKeyword();
  return keyword ? keyword : "";
}

// The hosted fake whose link's handler runs now.
CFakeUserProcess* g_pServing = nullptr;

}  // namespace

CFakeUserProcess::CFakeUserProcess() = default;

// The node is stopped first, then the link is closed, and the server is shut down last.
CFakeUserProcess::~CFakeUserProcess() {
  StopNode();
  CloseLink();
  if (m_pServer) m_pServer->Closedown();
}

void CFakeUserProcess::Event(const std::string& line) {
  if (m_OnEvent) m_OnEvent(line);
}

// ---- the node ----

bool CFakeUserProcess::StartNode(uint32_t id) {
  // The old node is dropped before the new one is tried, so a failed start leaves no node.
  StopNode();
  auto node = std::make_unique<CCommNode>();
  if (!node->SetId(id) || !node->SetName(m_NodeName.c_str()) || !node->SetObjName("FakeUserProcessNode") ||
      !node->InitCommNode(CNODE_SERVER))
    return false;
  m_pNode = std::move(node);
  Event("node " + std::to_string(id));
  return true;
}

void CFakeUserProcess::StopNode() { m_pNode.reset(); }

void CFakeUserProcess::Answer(const std::string& keyword, const std::vector<std::string>& records) {
  // The records are captured by copy, and every request with this keyword gets the same replies.
  AnswerWith(keyword, [records](const std::string&) { return records; });
}

void CFakeUserProcess::AnswerWith(const std::string& keyword, Responder responder) {
  // There is one responder per keyword; a later registration replaces the earlier one.
  m_Answers[keyword] = std::move(responder);
}

bool CFakeUserProcess::Push(const std::string& record) {
  if (!m_pNode || !m_pNode->SendInit() || !m_pNode->SendPacket(record.data(), static_cast<uint32_t>(record.size())))
    return false;
  // Running the link writes the packet now instead of on the next Ticker.
  if (HasLink()) RunLink();
  return true;
}

void CFakeUserProcess::TakeRecords() {
  // Drains every packet available on the node. Each packet's data is released with xFree and
  // RecvFree before the record is answered. A record without a responder is still kept in
  // m_Received and logged.
  while (m_pNode && m_pNode->IsDataAvailable()) {
    void* data = nullptr;
    uint32_t size = 0;
    if (!m_pNode->RecvPacket(data, size)) break;
    const std::string record(static_cast<const char*>(data), size);
    xFree(data);
    m_pNode->RecvFree();
    m_Received.push_back(record);
    Event("record " + Hex(record));
    const std::string keyword = FirstKeyword(record);
    const auto answer = m_Answers.find(keyword);
    if (answer == m_Answers.end()) continue;
    // The replies are pushed in the order the responder returned them.
    for (const std::string& reply : answer->second(record)) Push(reply);
    Event("answered " + keyword);
  }
}

// ---- hosted ----

bool CFakeUserProcess::Listen(const std::string& certificate, const std::string& key) {
  auto server = std::make_unique<CCommRemoteServer>();
  // Port 0 lets the system choose the port, which is read back once listening has started.
  server->SetPortA(0);
  server->SetBindAddress(COMM_LOCAL_ADDRESS);
  server->SetObjName("FakeUserProcess");
  server->SetCallbackFunction(Accept, this, 0);
  if (!server->SetEncryption(1, certificate.c_str(), key.c_str()) || !server->Startup() || !server->StartListen() ||
      !server->NonBlockedStartListenHandler())
    return false;
  m_Port = static_cast<uint16_t>(server->GetPortA());
  m_pServer = std::move(server);
  return true;
}

int32_t CFakeUserProcess::Accept(CCommBaseServer* server, void* user, int32_t) {
  auto* self = static_cast<CFakeUserProcess*>(user);
  // With this drop setting the connection is refused at once and no link is made.
  if (self->m_Drop == EDrop::OnAccept) {
    self->Event("dropped");
    return 0;
  }
  auto link = std::make_unique<CCommRemoteClient>();
  link->SetPacketTypes(1, 1);
  link->SetObjName("FakeUserProcessLink");
  if (!link->Startup() || !link->SetConnectFromServer(static_cast<CCommRemoteServer*>(server))) return 0;
  link->SetPacketCallbackRecv(SeeArriving);
  // A new client replaces any earlier link, so the fake holds at most one link.
  self->CloseLink();
  self->m_pLink = std::move(link);
  self->Event("accepted");
  return 1;
}

bool CFakeUserProcess::HasLink() const { return m_pLink && m_pLink->IsConnected(); }

// What the client's nodes told the link: a table's nodes come and go with the table.
void CFakeUserProcess::TellNodeChange(SXPacket* packet, uint8_t type) {
  uint8_t kind = 0;
  uint32_t id = 0, nodeType = 0, session = 0, size = 0;
  const char* name = nullptr;
  const void* data = nullptr;
  // ViewPacket only reads the packet; a packet without a name is not reported.
  if (!ViewPacket(packet, kind, id, name, nodeType, session, data, size) || !name) return;
  Event(std::string(type == PACKET_REGISTERCNODE ? "registered " : "unregistered ") + name + " " + std::to_string(id));
}

void CFakeUserProcess::CloseLink() {
  // Node starts counted for an earlier link must not cancel a later link's requests.
  m_NodesStarted = 0;
  if (!m_pLink) return;
  m_pLink->Disconnect();
  m_pLink.reset();
}

// Written at once, so that what the fake reports sent is on its way.
bool CFakeUserProcess::SendRaw(const std::string& bytes) {
  // The bytes are queued and then written by running the link's handler.
  return HasLink() && m_pLink->SendRawData(bytes.data(), static_cast<uint32_t>(bytes.size())) && RunLink();
}

bool CFakeUserProcess::SendBytes(const std::string& bytes) {
  if (!HasLink()) return false;
  // The bytes are written without packet framing: through TLS when the link has it, else straight
  // to the socket.
  ssl_st* tls = m_pLink->GetCryptData()->m_pTls;
  uint32_t done = 0;
  // A partial write continues from where it stopped. The loop gives up after 1000 tries, so writes
  // of zero bytes cannot loop forever; a negative result fails at once.
  for (int tries = 0; done < bytes.size() && tries < 1000; ++tries) {
    const int32_t n = tls ? xTlsWrite(tls, bytes.data() + done, static_cast<uint32_t>(bytes.size() - done))
                          : static_cast<int32_t>(write(m_pLink->GetSocket(), bytes.data() + done, bytes.size() - done));
    if (n < 0) return false;
    done += static_cast<uint32_t>(n);
  }
  return done == bytes.size();
}

void CFakeUserProcess::TakeRaw(const std::string& payload) {
  Event("raw " + Hex(payload));
  const std::string text = TextOf(payload);
  // The payload counts as a "PingPong" when its text up to the NUL begins with "PingPong"; the
  // echo is sent with a NUL terminator.
  if (text.rfind("PingPong", 0) == 0) {
    if (m_Drop == EDrop::OnPingPong) {
      CloseLink();
      Event("dropped");
    } else if (!m_Echo.empty() && SendRaw(m_Echo + std::string(1, '\0'))) {
      Event("echoed");
    }
  } else if (text == "RequestNode") {
    // A positive count means SeeArriving already started the node for this request, so the count
    // is reduced instead of starting a second node.
    if (m_NodesStarted > 0) {
      --m_NodesStarted;
    } else if (m_Drop == EDrop::OnRequestNode) {
      CloseLink();
      Event("dropped");
    } else {
      StartNode(m_Port);
    }
  }
}

// A user process takes its link's bytes in order: the node that "RequestNode" asks for stands
// before the packets behind it on the stream are handed to nodes, even when the client sent both
// before the fake read (the client waits only a few passes after its request), and the handler
// hands on every packet it read before the raw data is taken from the link.
int32_t CFakeUserProcess::SeeArriving(SXPacket* packet, SXPacketCNode*, int32_t&) {
  // The callback is static and finds its fake through g_pServing, which is null outside RunLink;
  // such packets are then ignored.
  CFakeUserProcess* self = g_pServing;
  uint8_t type = 0;
  if (self && packet->GetPacketType(type) && (type == PACKET_REGISTERCNODE || type == PACKET_UNREGISTERCNODE)) {
    self->TellNodeChange(packet, type);
    return 1;
  }
  // With the drop on "RequestNode" nothing is started early, so TakeRaw can still drop the link
  // when the payload arrives.
  if (!self || self->m_Drop == EDrop::OnRequestNode || !packet->GetPacketType(type) || type != PACKET_RAWDATA)
    return 1;
  uint32_t id, nodeType, session, size;
  const char* name;
  void* data = nullptr;
  if (!ExtractPacket(packet, type, id, name, nodeType, session, data, size)) return 1;
  // ExtractPacket hands over a copy of the data, which is freed right after the text is checked.
  const bool requestsNode = TextOf(std::string(static_cast<const char*>(data), size)) == "RequestNode";
  xFree(data);
  // The node id is the listening port. The count tells TakeRaw not to start the node again for the
  // same request.
  if (requestsNode && self->StartNode(self->m_Port)) ++self->m_NodesStarted;
  return 1;
}

int32_t CFakeUserProcess::RunLink() {
  // g_pServing is set only while the handler runs, and it is cleared afterwards.
  g_pServing = this;
  const int32_t result = m_pLink->NonBlockedHandler();
  g_pServing = nullptr;
  return result;
}

void CFakeUserProcess::ServeLink() {
  // A disconnected link, or a failed handler pass, closes the link and reports "closed".
  if (!m_pLink->IsConnected() || !RunLink()) {
    CloseLink();
    Event("closed");
    return;
  }
  void* data = nullptr;
  uint32_t size = 0;
  // m_pLink is checked on each pass because TakeRaw can close the link partway through the loop.
  while (m_pLink && m_pLink->RecvRawData(data, size)) {
    const std::string payload(static_cast<const char*>(data), size);
    xFree(data);
    TakeRaw(payload);
  }
}

// The server runs first so that a new connection is accepted, then the link so that a
// "RequestNode" can start the node, then the node's records are taken.
void CFakeUserProcess::Ticker() {
  if (m_pServer) m_pServer->NonBlockedHandler();
  if (m_pLink) ServeLink();
  TakeRecords();
}
