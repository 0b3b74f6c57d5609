/*
 * Carries framed packets over TCP sockets for loopback and remote links. Client templates either
 * connect out or adopt a socket a server accepted, and server templates listen and accept. A
 * client is started with Startup, connected through Connect plus ConnectStep or through
 * SetConnectFromServer, then driven by DoHandler: SendHandler, a bounded loop of FramingSteps that
 * move bytes both ways, then RecvHandler. Writes take packets from the socket out-list and join
 * small ones into one gather block; WriteRoom and WriteAhead let small packets go out between
 * handler calls on plain sockets. KeepInWait tells the socket wait set each link's socket, serial,
 * write interest and encryption, and most state changes end with it.
 */
#include "ostrelcomm/commtcp.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/frameloop.h"
#include "ostrelcomm/socketwait.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/packet.h"
#include "ostrelcomm/packetcache.h"
#include "ostrelcomm/proxyrules.h"
#include "ostrelcomm/tls.h"

namespace {

// Gather blocks come from the packet-block allocator, so EndWrite can return them through
// xCommReleasePacketBlock with COMM_GATHER_BYTES as their size.
uint8_t* NewBlock(uint32_t size) { return static_cast<uint8_t*>(xCommAllocPacketBlock(size)); }

// The framing's read-ahead buffer: one kept for each thread. A step that runs while another holds
// it (a handshake runs the frame loop, whose timers may service other links) gets one of its own.
class CAheadBuffer {
 public:
  CAheadBuffer() = default;
  // Only an instance that borrowed the thread's kept buffer clears s_Busy; one that fell back to
  // m_pOwn frees its own block and leaves the borrower's claim alone.
  ~CAheadBuffer() {
    if (m_pData && !m_pOwn) s_Busy = false;
  }
  CAheadBuffer(const CAheadBuffer&) = delete;
  CAheadBuffer& operator=(const CAheadBuffer&) = delete;
  // COMM_READ_AHEAD bytes; null without memory.
  uint8_t* Data() {
    // The first call picks the buffer and later calls return the same one. The kept buffer is
    // allocated once per thread and lent while free; when it is lent out or cannot be allocated, a
    // private block is tried, and null comes back only if that fails too.
    if (m_pData) return m_pData;
    if (!s_Busy) {
      if (!s_pKept) s_pKept.reset(new (std::nothrow) uint8_t[COMM_READ_AHEAD]);
      s_Busy = s_pKept != nullptr;
      if (s_Busy) return m_pData = s_pKept.get();
    }
    m_pOwn.reset(new (std::nothrow) uint8_t[COMM_READ_AHEAD]);
    return m_pData = m_pOwn.get();
  }

 private:
  // Lives as long as the thread, so steady reading allocates nothing per step; s_Busy marks it
  // lent to a live instance.
  static thread_local std::unique_ptr<uint8_t[]> s_pKept;
  static thread_local bool s_Busy;
  uint8_t* m_pData = nullptr;
  std::unique_ptr<uint8_t[]> m_pOwn;
};
thread_local std::unique_ptr<uint8_t[]> CAheadBuffer::s_pKept;
thread_local bool CAheadBuffer::s_Busy = false;

// Frees the old string and takes ownership of text, which may be null; callers pass a fresh
// xStrdup copy or a string already allocated for them.
void ReplaceText(char*& field, char* text) {
  xFree(field);
  field = text;
}

}  // namespace

// Serials start at 1 and grow by one per call; a link stores one with each new socket so
// KeepInWait and the wait set can tell it from an earlier socket with the same descriptor number.
uint32_t xCommNextSocketSerial() {
  static uint32_t s_Serial = 0;
  return ++s_Serial;
}

// ---- clients ----

template <class Base>
CCommTcpClient<Base>::~CCommTcpClient() {
  Closedown();
  xFree(m_pProxyHost);
}

// Null when the globals are gone; Startup treats that as failure.
template <class Base>
CLList* CCommTcpClient<Base>::StartedList() const {
  if (!glb) return nullptr;
  return kRemote ? glb->m_pStartedRemoteClientList : glb->m_pStartedLocalClientList;
}

// ConnectInit calls this and ConnectExit calls Unregister, so registration spans a connection.
template <class Base>
int32_t CCommTcpClient<Base>::Register() {
  if constexpr (kRemote)
    return this->RegisterRemoteClient();
  else
    return this->RegisterLocalClient();
}

template <class Base>
int32_t CCommTcpClient<Base>::Unregister() {
  if constexpr (kRemote)
    return this->UnRegisterRemoteClient();
  else
    return this->UnRegisterLocalClient();
}

// Returns both directions to idle and drops any partial read and the write buffer, so the next
// connection starts at a packet boundary; the socket and the wait set are left to the caller.
template <class Base>
void CCommTcpClient<Base>::ResetFraming() {
  m_Reader.Reset();
  xFree(m_pWriteBuffer);
  m_pWriteBuffer = nullptr;
  m_WriteFill = m_WriteSize = m_WriteBlockSize = 0;
  m_WriteGathers = 0;
  m_ReadState = COMM_READ_IDLE;
  m_WriteState = COMM_WRITE_IDLE;
  m_AwaitingFirstRecord = 0;
}

// The wait set is told only when the socket, its serial, write interest or encryption changed, or
// when force is set. An unstarted or unconnected link asks for socket -1, and the old socket
// passed along is dropped. For example, once a connect completes on socket 7, sock goes from -1 to
// 7 and the call is made once; later calls return early.
template <class Base>
void CCommTcpClient<Base>::KeepInWait(bool force) {
  const int sock = m_StartCount && this->m_Connected ? m_Socket : -1;
  const bool write = sock >= 0 && NeedWrite();
  const bool crypted = sock >= 0 && !xSocketIsPlain(&m_Crypt);
  if (!force && sock == m_KeptSocket && m_SocketSerial == m_KeptSerial && write == m_KeptWrite &&
      crypted == m_KeptCrypted)
    return;
  xSockWaitKeepLink(this, kRemote ? SOCKWAIT_REMOTE_CLIENT : SOCKWAIT_LOCAL_CLIENT, m_KeptSocket, sock, m_SocketSerial,
                    write, crypted);
  m_KeptSocket = sock;
  m_KeptSerial = m_SocketSerial;
  m_KeptWrite = write;
  m_KeptCrypted = crypted;
}

namespace {

// Tells the socket wait what the link wants once the step it guards ends, on every way out.
template <class Link>
class CKeepInWaitAfter {
 public:
  // Declared first in a method, so its destructor runs after every return, the early error returns
  // included.
  explicit CKeepInWaitAfter(Link* link) : m_pLink(link) {}
  ~CKeepInWaitAfter() { m_pLink->KeepInWait(); }
  CKeepInWaitAfter(const CKeepInWaitAfter&) = delete;
  CKeepInWaitAfter& operator=(const CKeepInWaitAfter&) = delete;

 private:
  Link* m_pLink;
};

}  // namespace

// A started link returns 1 at once. m_StartCount is set only after both the socket startup and the
// started-list entry succeed, so a failed attempt leaves the link unstarted and undoes its own
// socket startup.
template <class Base>
int32_t CCommTcpClient<Base>::Startup() {
  if (m_StartCount) return 1;
  int32_t count = 0;
  if (!xStartupSockets(count, 1, &m_Crypt))
    return xCommError("%s::Startup: xStartupSockets returned FALSE (classname: %s objectname: %s)",
                      this->GetClassNameA(), this->GetClassNameA(), this->GetObjName());
  this->LogData(">Startup<", nullptr, 0);
  CLList* started = StartedList();
  if (!started || !started->IfNotInsertLast(this)) {
    xClosedownSockets(count, &m_Crypt);
    return xCommError("%s::Startup: Unable to enter the started list (classname: %s objectname: %s)",
                      this->GetClassNameA(), this->GetClassNameA(), this->GetObjName());
  }
  m_StartCount = count;
  KeepInWait();
  return 1;
}

// Order matters: Disconnect needs m_StartCount still set to run ConnectExit and unregister, the
// socket is closed even when not connected, and the last KeepInWait sees m_StartCount 0 and drops
// the link from the wait set.
template <class Base>
int32_t CCommTcpClient<Base>::Closedown() {
  ResetFraming();
  if (m_StartCount) Disconnect();
  xCloseSocket(m_Socket);
  this->m_Connected = 0;
  xCommRemoveFromList(StartedList(), this);
  if (m_StartCount) {
    xClosedownSockets(m_StartCount, &m_Crypt);
    this->LogData(">Closedown<", nullptr, 0);
  }
  m_StartCount = 0;
  KeepInWait();
  return 1;
}

// Only begins the connect; ConnectStep finishes it. The proxy port is checked only when a
// non-empty proxy host is given. A fresh serial is taken first, so the wait set treats the socket
// as new even if its descriptor number repeats.
template <class Base>
int32_t CCommTcpClient<Base>::OpenConnection(const char* host, uint32_t port, const char* proxyHost,
                                             uint32_t proxyPort) {
  ResetFraming();
  if (!m_StartCount) return 0;
  if (this->m_Connected) Disconnect();
  if (port > 65535 || (proxyHost && *proxyHost && proxyPort > 65535))
    return xCommError("CCommRemoteServer::Connect: port is invalid (>65525) (classname: %s objectname: %s)",
                      this->GetClassNameA(), this->GetObjName());
  m_SocketSerial = xCommNextSocketSerial();
  return xConnectSocket(host, port, proxyHost, proxyPort, m_Socket, &m_PeerAddress, &m_Crypt);
}

// A failed registration returns 0 with nothing torn down; ConnectStep and SetConnectFromServer
// call ConnectExit then.
template <class Base>
int32_t CCommTcpClient<Base>::ConnectInit() {
  if (!Register()) return 0;
  this->LogData(">ConnectInit<", nullptr, 0);
  return 1;
}

// xDisconnectSocket gets a local copy of the connected flag, so whatever it writes there does not
// reach m_Connected, which is cleared only after the close. The framing reset frees any unsent
// write buffer, and KeepInWait drops the socket from the wait set.
template <class Base>
int32_t CCommTcpClient<Base>::ConnectExit() {
  int connected = this->m_Connected;
  xDisconnectSocket(m_Socket, connected, &m_Crypt);
  xCloseSocket(m_Socket);
  this->m_Connected = 0;
  ResetFraming();
  Unregister();
  KeepInWait();
  this->LogData(">ConnectExit<", nullptr, 0);
  return 1;
}

// The full teardown with unregistering runs only for a started, connected link; otherwise only a
// pending socket, such as a connect still under way, is closed.
template <class Base>
int32_t CCommTcpClient<Base>::Disconnect() {
  ResetFraming();
  if (m_StartCount && this->m_Connected) return ConnectExit();
  xCloseSocket(m_Socket);
  KeepInWait();
  return 1;
}

// Returns 0 when there is nothing to connect (unstarted, no socket from OpenConnection, or already
// connected) and 1 both while the connect is under way and once it is done. The handlers set
// m_Connected when the connection is up, and only then is the link registered; a failed
// registration tears it down.
template <class Base>
int32_t CCommTcpClient<Base>::ConnectStep(int32_t blocked, int32_t timeout) {
  const CKeepInWaitAfter keep(this);
  if (!m_StartCount || m_Socket < 0 || this->m_Connected) return 0;
  // The target goes into the proxy's location header; a direct connection needs no name here.
  const char* host = "127.0.0.1";
  uint32_t port = 0;
  if constexpr (kRemote) {
    host = this->m_pRemoteHost;
    port = this->m_RemotePort;
  }
  const int32_t r = blocked ? xBlockedConnectHandler(host, port, m_pProxyHost, m_ProxyPort, m_Socket, this->m_Connected,
                                                     timeout, &m_Crypt)
                            : xNonBlockedConnectHandler(host, port, m_pProxyHost, m_ProxyPort, m_Socket,
                                                        this->m_Connected, &m_Crypt);
  if (!r) return 0;
  if (this->m_Connected && !ConnectInit()) {
    ConnectExit();
    return 0;
  }
  return 1;
}

// A remote link that is not connected counts as flushed whatever is still queued; otherwise there
// must be no write buffer and an empty send queue and out-list.
template <class Base>
int32_t CCommTcpClient<Base>::IsFlushed() {
  if (kRemote && !this->m_Connected) return 1;
  return !m_pWriteBuffer && m_WriteState == COMM_WRITE_IDLE && this->m_SendQue.GetNumNodes() == 0 &&
         this->m_SocketOutList.GetNumNodes() == 0;
}

// True while bytes are held by the reader, a write is unfinished, or either queue holds packets.
template <class Base>
int32_t CCommTcpClient<Base>::NeedProcessing() const {
  return m_Reader.HoldsBytes() || m_pWriteBuffer || this->m_RecvQue.GetNumNodes() ||
         this->m_SendQue.GetNumNodes();
}

// Packets already handed to the socket but not yet begun count too, so that a caller waiting for
// the socket to take more does not stall with them.
template <class Base>
int32_t CCommTcpClient<Base>::NeedWrite() const {
  return m_WriteState == COMM_WRITE_PACKET || this->m_SendQue.GetNumNodes() || this->m_SocketOutList.GetNumNodes();
}

// The final KeepInWait lets the wait set drop write interest once NeedWrite no longer holds.
template <class Base>
void CCommTcpClient<Base>::EmptyQues() {
  this->m_RecvQue.KillAllData();
  this->m_SendQue.KillAllData();
  this->m_SendQueBytes = 0;
  KeepInWait();
}

// Closes the socket and clears m_Connected before reporting, so the next step or DoHandler call
// finds the link down; callers return xCommError's result as their own.
template <class Base>
int32_t CCommTcpClient<Base>::FramingFailed(const char* what) {
  xCloseSocket(m_Socket);
  this->m_Connected = 0;
  return xCommError("%s::Handler: %s (classname: %s objectname: %s)", this->GetClassNameA(), what,
                    this->GetClassNameA(), this->GetObjName());
}

// Byte 4 holds the packet type, and only node-data packets go in place. A TakeInPlace result of 0
// is a refusal: the packet still counts as handled, while m_RefusedInPlace stops further in-place
// attempts in this DoHandler call and makes it report failure. A negative result sends the packet
// down the copying path.
template <class Base>
bool CCommTcpClient<Base>::HandedOnInPlace(const uint8_t* packet) {
  if (m_RefusedInPlace || packet[4] != PACKET_CNODEDATA) return false;
  const int32_t taken = this->TakeInPlace(reinterpret_cast<const SXPacket*>(packet));
  if (taken == 0) m_RefusedInPlace = 1;
  return taken >= 0;
}

// CutAhead calls this for each whole packet in the read-ahead buffer, which is reused, so a packet
// not taken in place is copied into a block of its own before going onto the in-list. Returns null
// on success, or the failure text that FramingStep hands to FramingFailed.
template <class Base>
const char* CCommTcpClient<Base>::TakeWhole(void* self, const uint8_t* packet, uint32_t size) {
  auto* link = static_cast<CCommTcpClient*>(self);
  link->m_AwaitingFirstRecord = 0;
  if (link->HandedOnInPlace(packet)) return nullptr;
  void* block = xCommAllocPacketBlock(size);
  if (!block) return "no memory for a packet";
  std::memcpy(block, packet, size);
  if (link->m_SocketInList.InsertLast(block)) return nullptr;
  xFree(block);
  return "no memory for the in-list";
}

// Takes a packet the reader finished in its own block. One whose payload came apart goes to
// AddReadRecord; otherwise the block is handed on in place and released with its own size, or
// appended to the in-list, which then owns it.
template <class Base>
int32_t CCommTcpClient<Base>::AddWhole(const SReadPacket& whole) {
  m_AwaitingFirstRecord = 0;
  if (whole.m_pPayload) return this->AddReadRecord(whole.m_pPacket, whole.m_pPayload, whole.m_PayloadSize);
  // Read into a block of its own size, which serves the next packet once this one is handed on.
  this->BeginInPlaceRun();
  if (HandedOnInPlace(reinterpret_cast<const uint8_t*>(whole.m_pPacket))) {
    uint32_t size = 0;
    whole.m_pPacket->GetPacketSize(size);
    xCommReleasePacketBlock(whole.m_pPacket, size);
    return 1;
  }
  if (this->m_SocketInList.InsertLast(whole.m_pPacket)) return 1;
  xFree(whole.m_pPacket);
  return 0;
}

namespace {

// The size of the out-list's first packet, validated; 0 when there is none or it is invalid.
uint32_t QueuedSize(const CLList& outList) {
  const CNode* n = outList.HeadNode();
  uint32_t size = 0;
  if (n) static_cast<const SXPacket*>(n->m_pData)->GetPacketSize(size);
  return size;
}

// A 0 from QueuedSize (no packet, or an invalid one) never gathers.
bool Gathers(uint32_t size) { return size > 0 && size < COMM_GATHER_BELOW; }

}  // namespace

// Returns 1 with nothing taken on an empty out-list, and 0 after freeing an invalid head. A small
// head followed by another small packet goes into a new gather block with as many following small
// packets as fit. For example, queued packets of 40 and 60 bytes, both below COMM_GATHER_BELOW,
// followed by a large one, give a 100-byte write and leave the large one queued. Otherwise, or
// when the gather block cannot be allocated, the packet's own block is written as is.
template <class Base>
int32_t CCommTcpClient<Base>::TakeNextWrite() {
  CLList& outList = this->m_SocketOutList;
  if (!outList.HeadNode()) return 1;
  uint32_t size = QueuedSize(outList);
  auto* first = static_cast<SXPacket*>(this->m_QueueNodes.TakeFirst(outList));
  if (!size) {
    xFree(first);
    return 0;
  }
  uint32_t next = QueuedSize(outList);
  uint8_t* gathered = Gathers(size) && Gathers(next) ? NewBlock(COMM_GATHER_BYTES) : nullptr;
  m_WriteFill = 0;
  m_WriteState = COMM_WRITE_PACKET;
  if (!gathered) {
    m_pWriteBuffer = reinterpret_cast<uint8_t*>(first);
    m_WriteSize = m_WriteBlockSize = size;
    return 1;
  }
  // The first packet's block is released once copied; EndWrite later releases the gather block
  // with m_WriteBlockSize.
  std::memcpy(gathered, first, size);
  xCommReleasePacketBlock(first, size);
  m_pWriteBuffer = gathered;
  m_WriteSize = size;
  m_WriteBlockSize = COMM_GATHER_BYTES;
  m_WriteGathers = 1;
  // An invalid packet has no size here: it stays queued and ends the link when its turn comes.
  for (; Gathers(next) && m_WriteSize + next <= COMM_GATHER_BYTES; next = QueuedSize(outList)) {
    void* packet = this->m_QueueNodes.TakeFirst(outList);
    std::memcpy(gathered + m_WriteSize, packet, next);
    m_WriteSize += next;
    xCommReleasePacketBlock(packet, next);
  }
  return 1;
}

// Prepares the read and write states, lets the socket handler move bytes both ways in one call,
// then cuts what arrived into packets and finishes a completed write. Sets again when another step
// in this DoHandler call is likely to make progress.
template <class Base>
int32_t CCommTcpClient<Base>::FramingStep(int32_t blocked, int32_t timeout, int32_t& again) {
  again = 0;
  if (m_ReadState < COMM_READ_IDLE || m_ReadState > COMM_READ_PACKET ||
      (m_WriteState != COMM_WRITE_IDLE && m_WriteState != COMM_WRITE_PACKET))
    return FramingFailed("invalid framing state");
  // Every call reads first thing, and a read reports an error pending on the socket.
  if (!this->m_Connected || m_Socket < 0) return FramingFailed("the connection is down");
  // An adopted socket must deliver its first whole packet within COMM_FIRST_RECORD_MS of
  // AdoptSocket; TakeWhole and AddWhole clear the flag.
  if (m_AwaitingFirstRecord && xTimeDiff(m_AdoptedAt, xGetTime()) > COMM_FIRST_RECORD_MS)
    return FramingFailed("no whole packet came in time after the connection was accepted");

  if (m_ReadState == COMM_READ_IDLE) {
    if (m_Reader.HoldsBytes()) return FramingFailed("a read buffer is held while idle");
    m_ReadState = COMM_READ_HEADER;
    again = 1;
  }
  // A new write is taken only once the previous one ended, so packets leave in out-list order.
  if (m_WriteState == COMM_WRITE_IDLE) {
    if (m_pWriteBuffer) return FramingFailed("a write buffer is held while idle");
    if (!TakeNextWrite()) return FramingFailed("an invalid packet was queued");
    if (m_pWriteBuffer) again = 1;
  }

  // At a packet boundary the read goes ahead into this buffer; a packet read on has its own.
  CAheadBuffer aheadBuffer;
  uint8_t* ahead = nullptr;
  CStreamReader::STarget read{nullptr, 0, 0};
  // Once m_ReadDry is set, reading is skipped for the rest of the DoHandler call and read stays
  // empty, giving the handler a null buffer. In header state the target lies in the ahead buffer;
  // in packet state Rest names the packet's own block.
  if (!m_ReadDry && m_ReadState == COMM_READ_HEADER) {
    ahead = aheadBuffer.Data();
    if (!ahead) return FramingFailed("no memory to read into");
    read = m_Reader.Ahead(ahead);
  } else if (!m_ReadDry) {
    const char* failure = nullptr;
    read = m_Reader.Rest(m_Socket, failure);
    if (failure) return FramingFailed(failure);
  }
  uint32_t readFill = read.m_Fill;
  // Each step moves at most COMM_MAX_TRANSFER bytes per direction, and the 64-bit sum keeps fill
  // plus cap from wrapping. With fill 0 and a limit below the cap, the target is the limit.
  const uint32_t readTarget = static_cast<uint32_t>(std::min<uint64_t>(read.m_Limit, uint64_t{readFill} + COMM_MAX_TRANSFER));
  // No write is tried once the socket took less than asked earlier in this call.
  const void* writeBuffer = m_WriteState == COMM_WRITE_PACKET && !m_WriteFull ? m_pWriteBuffer : nullptr;
  const uint32_t writeTarget =
      writeBuffer ? static_cast<uint32_t>(std::min<uint64_t>(m_WriteSize, uint64_t{m_WriteFill} + COMM_MAX_TRANSFER)) : 0;
  const uint32_t writeBefore = m_WriteFill;
  const int32_t moved =
      blocked ? xBlockedHandler(m_Socket, this->m_Connected, read.m_pBuffer, readFill, readTarget, writeBuffer,
                                m_WriteFill, writeTarget, &m_Crypt, timeout)
              : xNonBlockedHandler(m_Socket, this->m_Connected, read.m_pBuffer, readFill, readTarget, writeBuffer,
                                   m_WriteFill, writeTarget, &m_Crypt);
  if (!moved) return FramingFailed("the socket failed");
  if (!this->m_Connected || m_Socket < 0) return FramingFailed("the peer closed the connection");
  // While bytes flow, another step follows at once, up to a budget per call that keeps one busy
  // link from holding up the frame.
  const uint32_t got = readFill - read.m_Fill;
  const uint64_t flowed = uint64_t{got} + (m_WriteFill - writeBefore);
  m_BytesThisCall += flowed;
  if (flowed && m_BytesThisCall < COMM_CALL_BUDGET) again = 1;
  // Once the socket gave or took less than asked, another try in this call would find nothing.
  const bool plain = xSocketIsPlain(&m_Crypt);
  // A plain socket that returned less than asked has nothing more waiting. Over an encrypted
  // socket, only a step that moved nothing marks the direction dry or full.
  if (read.m_pBuffer && (!got || (plain && readFill < readTarget))) m_ReadDry = 1;
  if (writeBuffer && (m_WriteFill == writeBefore || (plain && m_WriteFill < writeTarget))) m_WriteFull = 1;

  // A finished write frees its buffer, and the next step may take the next packet from the
  // out-list.
  if (m_WriteState == COMM_WRITE_PACKET && m_WriteFill == m_WriteSize) {
    EndWrite();
    again = 1;
  }
  // At a boundary, CutAhead hands each whole packet in the ahead buffer to TakeWhole. When a
  // packet runs past what arrived, reading goes on in packet state.
  if (got && m_ReadState == COMM_READ_HEADER) {
    this->BeginInPlaceRun();
    if (const char* failure = m_Reader.CutAhead(ahead, readFill, TakeWhole, this, m_Socket))
      return FramingFailed(failure);
    if (m_Reader.InPacket()) {
      m_ReadState = COMM_READ_PACKET;
      again = 1;
    }
  } else if (got) {
    // TookRest fills whole only once the packet's last byte arrived; the read then returns to
    // idle, and the next step starts a header read.
    SReadPacket whole;
    if (const char* failure = m_Reader.TookRest(got, whole)) return FramingFailed(failure);
    if (whole.m_pPacket) {
      if (!AddWhole(whole)) return FramingFailed("no memory for the in-list");
      m_ReadState = COMM_READ_IDLE;
      again = 1;
    }
  }
  return 1;
}

// Sends the unwritten rest without blocking and without the TLS layer, so its caller checks for a
// plain socket; MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. Returns true when no write
// is in progress or this send finished one, false on a short send or an error.
template <class Base>
bool CCommTcpClient<Base>::WriteOnAtOnce() {
  if (m_WriteState != COMM_WRITE_PACKET || !m_pWriteBuffer) return m_WriteState == COMM_WRITE_IDLE;
  const ssize_t n =
      send(m_Socket, m_pWriteBuffer + m_WriteFill, m_WriteSize - m_WriteFill, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n <= 0) return false;
  m_WriteFill += static_cast<uint32_t>(n);
  if (m_WriteFill < m_WriteSize) return false;
  EndWrite();
  return true;
}

template <class Base>
void CCommTcpClient<Base>::EndWrite() {
  // m_WriteBlockSize is the gather block size for a gathered write and the packet size otherwise,
  // matching each block's allocation.
  xCommReleasePacketBlock(m_pWriteBuffer, m_WriteBlockSize);
  m_pWriteBuffer = nullptr;
  m_WriteFill = m_WriteSize = m_WriteBlockSize = 0;
  m_WriteGathers = 0;
  m_WriteState = COMM_WRITE_IDLE;
}

// Returns room for a small packet straight in the gather buffer, or null when the caller must
// queue it instead. The checks keep packet order (nothing queued ahead of it) and keep raw sends
// off encrypted sockets; a write of one ungathered packet in progress also yields null. The
// returned bytes already count in m_WriteSize, so the caller fills them before anything sends.
template <class Base>
uint8_t* CCommTcpClient<Base>::WriteRoom(uint32_t size) {
  if (!Gathers(size) || m_InHandler || !m_StartCount || !this->m_Connected || m_Socket < 0 ||
      !xSocketIsPlain(&m_Crypt) || this->m_SendQue.HeadNode() || this->m_SocketOutList.HeadNode())
    return nullptr;
  if (m_WriteState == COMM_WRITE_IDLE && !m_pWriteBuffer) {
    m_pWriteBuffer = NewBlock(COMM_GATHER_BYTES);
    if (!m_pWriteBuffer) return nullptr;
    m_WriteFill = m_WriteSize = 0;
    m_WriteBlockSize = COMM_GATHER_BYTES;
    m_WriteGathers = 1;
    m_WriteState = COMM_WRITE_PACKET;
  }
  if (m_WriteState != COMM_WRITE_PACKET || !m_WriteGathers || !MakeWriteRoom(size)) return nullptr;
  uint8_t* at = m_pWriteBuffer + m_WriteSize;
  m_WriteSize += size;
  // The wait set hears of the gathering once, at its first packet: KeepInWait would find every
  // later one already told (this socket, plain, with bytes to write).
  if (m_KeptSocket != m_Socket || m_KeptSerial != m_SocketSerial || !m_KeptWrite || m_KeptCrypted) KeepInWait();
  return at;
}

// Makes room by trying one nonblocking send of the unsent part and moving what is left to the
// front. For example, with m_WriteSize 900 and m_WriteFill 300, the 600 unsent bytes move to
// offset 0, and the request fits if 600 plus size is at most COMM_GATHER_BYTES.
template <class Base>
bool CCommTcpClient<Base>::MakeWriteRoom(uint32_t size) {
  if (m_WriteSize + size <= COMM_GATHER_BYTES) return true;
  if (m_WriteFill < m_WriteSize) {
    const ssize_t n =
        send(m_Socket, m_pWriteBuffer + m_WriteFill, m_WriteSize - m_WriteFill, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) m_WriteFill += static_cast<uint32_t>(n);
  }
  if (m_WriteFill) {
    std::memmove(m_pWriteBuffer, m_pWriteBuffer + m_WriteFill, m_WriteSize - m_WriteFill);
    m_WriteSize -= m_WriteFill;
    m_WriteFill = 0;
  }
  return m_WriteSize + size <= COMM_GATHER_BYTES;
}

// self must point to this client type. Nothing is done during DoHandler, on a link that is not up,
// on an encrypted socket, or in an unknown write state.
template <class Base>
void CCommTcpClient<Base>::WriteAhead(CCommBase* self) {
  auto* link = static_cast<CCommTcpClient*>(self);
  if (link->m_InHandler || !link->m_StartCount || !link->m_Connected || link->m_Socket < 0 ||
      !xSocketIsPlain(&link->m_Crypt) || (link->m_WriteState != COMM_WRITE_IDLE && link->m_WriteState != COMM_WRITE_PACKET))
    return;
  link->SendHandler();
  // What is being written first; then one gathering of the small packets that follow (they hold
  // the amount that called for this). A large packet, or one that does not validate (which the
  // handler meets), waits.
  if (link->WriteOnAtOnce() && Gathers(QueuedSize(link->m_SocketOutList)) && link->TakeNextWrite())
    link->WriteOnAtOnce();
  link->KeepInWait();
}

// m_InHandler keeps WriteRoom and WriteAhead off the write buffer while the steps run. The
// per-call dry, full and refusal flags and the byte budget start fresh here.
template <class Base>
int32_t CCommTcpClient<Base>::DoHandler(int32_t mode, int32_t timeout) {
  const CKeepInWaitAfter keep(this);
  if (!m_StartCount || !this->m_Connected) return 0;
  m_ReadDry = m_WriteFull = m_RefusedInPlace = 0;
  m_InHandler = 1;
  m_BytesThisCall = 0;
  int32_t result = this->SendHandler();
  int32_t again = 1;
  // Stops when SendHandler or a step fails, when a step sets no again, or after
  // COMM_MAX_FRAMING_STEPS steps.
  for (int32_t i = 0; result && again && i < COMM_MAX_FRAMING_STEPS; ++i) result = FramingStep(mode, timeout, again);
  // A packet refused where it lay ends the receive step before the packets behind it, as it does
  // in the in-list.
  m_InHandler = 0;
  const int32_t received =
      m_RefusedInPlace ? xCommError("CCommBase::RecvHandler: RecvPacketFromRemote failed (classname: %s objectname: %s)",
                                    this->GetClassNameA(), this->GetObjName())
                       : this->RecvHandler();
  // The last step's result is returned when receiving and framing both succeeded; otherwise a
  // remote link is torn down whatever the cause.
  if (received && result) return result;
  // A loopback link ends only with its socket; a packet it refuses leaves it connected.
  if (!kRemote && this->m_Connected) return 0;
  ConnectExit();
  return 0;
}

// The descriptor moves into the link, and the caller's copy becomes -1, so the caller's later
// close acts only on a refused socket. Any old socket is closed first, a new serial is taken,
// queues and framing are cleared, and the first-record timer starts.
template <class Base>
int32_t CCommTcpClient<Base>::AdoptSocket(int& acceptedSocket, const char* caller) {
  if (!m_StartCount)
    return xCommError("%s: startupCode is zero, this object is not initialized (classname: %s objectname: %s)", caller,
                      this->GetClassNameA(), this->GetObjName());
  if (this->m_Connected)
    return xCommError("%s: connected is TRUE,  this object is already connected (classname: %s objectname: %s)", caller,
                      this->GetClassNameA(), this->GetObjName());
  if (acceptedSocket < 0)
    return xCommError("%s: the server holds no accepted connection (classname: %s objectname: %s)", caller,
                      this->GetClassNameA(), this->GetObjName());
  xCloseSocket(m_Socket);
  // The link owns the socket from here; the server must not close it behind the link's back.
  m_Socket = acceptedSocket;
  m_SocketSerial = xCommNextSocketSerial();
  acceptedSocket = -1;
  m_Crypt.m_ModeSocket = -1;
  this->m_Connected = 1;
  ResetFraming();
  EmptyQues();
  m_AwaitingFirstRecord = 1;
  m_AdoptedAt = xGetTime();
  KeepInWait();
  return 1;
}

template class CCommTcpClient<CCommLocalClientBase>;
template class CCommTcpClient<CCommRemoteClientBase>;

// ---- the loopback client ----

CCommLocalClient::~CCommLocalClient() { Closedown(); }

// Unlike the remote client, a connected loopback link refuses a new connect rather than dropping
// the old one.
int32_t CCommLocalClient::Connect() {
  if (!m_StartCount || m_Connected) {
    ResetFraming();
    return 0;
  }
  return OpenConnection("127.0.0.1", m_Port, nullptr, 0);
}

// Takes the socket the loopback server just accepted, adopts it and registers the link; accepted
// is -1 after a successful adoption, so the close that follows touches only a refused socket.
int32_t CCommLocalClient::SetConnectFromServer(CCommLocalServerBase* server) {
  const CKeepInWaitAfter keep(this);
  static const char kCaller[] = "CCommLocalClient::SetConnectFromServer";
  auto* tcp = dynamic_cast<CCommLocalServer*>(server);
  if (!tcp) return xCommError("%s: no loopback server (classname: %s objectname: %s)", kCaller, GetClassNameA(), GetObjName());
  int accepted = tcp->TakeConnectedSocket();
  const int32_t adopted = AdoptSocket(accepted, kCaller);
  xCloseSocket(accepted);
  if (!adopted) return 0;
  if (!ConnectInit()) {
    xCommError("%s: ConnectInit failed (classname: %s objectname: %s)", kCaller, GetClassNameA(), GetObjName());
    ConnectExit();
    return 0;
  }
  return 1;
}

// ---- the remote client ----

CCommRemoteClient::~CCommRemoteClient() {
  Closedown();
  xFree(m_pClientHost);
}

// A null host clears the proxy; a port over 65535 leaves both fields unchanged.
int32_t CCommRemoteClient::SetProxy(const char* host, uint32_t port) {
  if (port > 65535) return xCommError("CCommRemoteClient::SetProxy: port %u is invalid", port);
  m_ProxyPort = static_cast<uint16_t>(port);
  ReplaceText(m_pProxyHost, host ? xStrdup(host) : nullptr);
  if (host && !m_pProxyHost) return xCommError("CCommRemoteClient::SetProxy: Unable to allocate memory");
  return 1;
}

// The host stays empty and the flag 0 until ReadClientLocation reads a location;
// SetConnectFromServer clears them for each adopted socket.
int32_t CCommRemoteClient::GetClientLocationFromProxy(const char*& host, uint16_t& port) const {
  host = m_pClientHost ? m_pClientHost : "";
  port = m_ClientPort;
  return m_ClientLocationFlag;
}

int32_t CCommRemoteClient::Connect() {
  if (!m_StartCount) {
    ResetFraming();
    return 0;
  }
  // The old connection goes first, so that its TLS session still closes properly.
  if (m_Connected) Disconnect();
  if (m_Encryption) {
    // A link asked for TLS never falls back to plain.
    if (!xSetClientEncryption(&m_Crypt))
      return xCommError("CCommRemoteClient::Connect: xSetClientEncryption returned FALSE (classname: %s objectname: %s)",
                        GetClassNameA(), GetObjName());
  } else if (m_Crypt.m_Kind == SOCKET_CRYPT_TLS) {
    xClearEncryption(&m_Crypt);
  }
  // ConnectStep completes the connect begun here.
  return OpenConnection(m_pRemoteHost, m_RemotePort, m_pProxyHost, m_ProxyPort);
}

// Reads the location header by which the proxy names its client: in steps, with the frame loop
// run between them, for at most COMM_PROXY_LOCATION_MS on the core clock.
int32_t CCommRemoteClient::ReadClientLocation() {
  // kCaller names SetConnectFromServer, the one caller shown.
  static const char kCaller[] = "CCommRemoteClient::SetConnectFromServer";
  CProxyLocation location;
  uint32_t fill = 0, none = 0;
  const uint32_t start = xGetTime();
  const char* failure = nullptr;
  // Reads until all PROXY_LOCATION_SIZE bytes arrived, fill counting what the handler stored;
  // nothing is written, so none stays 0. Between short reads the frame loop runs when the globals
  // exist, and the thread sleeps briefly.
  while (!failure && fill < PROXY_LOCATION_SIZE) {
    if (!m_Connected || m_Socket < 0) {
      failure = "Not connected.";
    } else if (!xNonBlockedHandler(m_Socket, m_Connected, location.GetData(), fill, PROXY_LOCATION_SIZE, nullptr, none,
                                   0, &m_Crypt)) {
      failure = "xNonBlockedHandler failed.";
    } else if (!m_Connected || m_Socket < 0) {
      failure = "socket disconnected.";
    } else if (fill < PROXY_LOCATION_SIZE) {
      if (xTimeDiff(start, xGetTime()) >= COMM_PROXY_LOCATION_MS)
        failure = "Timeout when trying to get client ip/port from proxyserver.";
      else if (glb)
        xHandler();
      xSleep(1);
    }
  }
  char* host = nullptr;
  uint16_t port = 0;
  // The header is checked only once the whole record is in; the host from GetLocation is then
  // owned by the link through ReplaceText.
  if (!failure && !location.HeaderOk()) failure = "Trying to get client ip/port from proxyserver: Header is invalid.";
  if (!failure && !location.GetLocation(host, port)) failure = "GetLocation failed.";
  // Every failure closes the socket and clears m_Connected, so SetConnectFromServer returns 0 with
  // the link down.
  if (failure) {
    xCloseSocket(m_Socket);
    m_Connected = 0;
    return xCommError("%s: %s (classname: %s objectname: %s)", kCaller, failure, GetClassNameA(), GetObjName());
  }
  ReplaceText(m_pClientHost, host);
  m_ClientPort = port;
  m_ClientLocationFlag = 1;
  return 1;
}

// After adoption, in order: the filter moves over, server-side TLS is set up if the server asks
// for it, the proxy's location header is read if the server expects one, and the link registers.
// Each failure closes the socket; a registration failure runs ConnectExit as well.
int32_t CCommRemoteClient::SetConnectFromServer(CCommRemoteServerBase* server) {
  const CKeepInWaitAfter keep(this);
  static const char kCaller[] = "CCommRemoteClient::SetConnectFromServer";
  auto* tcp = dynamic_cast<CCommRemoteServer*>(server);
  if (!tcp) return xCommError("%s: no remote server (classname: %s objectname: %s)", kCaller, GetClassNameA(), GetObjName());
  int accepted = tcp->TakeConnectedSocket();
  const int32_t adopted = AdoptSocket(accepted, kCaller);
  xCloseSocket(accepted);
  if (!adopted) return 0;
  // The KVT link's server side made at the accept goes with the socket.
  if (CSocketFilter* filter = tcp->TakeConnectedFilter()) {
    // The filter made for this socket replaces any earlier one, which is deleted.
    delete m_Crypt.m_pKvtLink;
    m_Crypt.m_pKvtLink = filter;
    m_Crypt.m_KvtFlag = 0;
  }
  // The location from an earlier connection is cleared, so GetClientLocationFromProxy cannot
  // report it for this one.
  m_ClientLocationFlag = 0;
  m_ClientPort = 0;
  ReplaceText(m_pClientHost, nullptr);
  auto fail = [&](const char* what) {
    xCloseSocket(m_Socket);
    m_Connected = 0;
    return xCommError("%s: %s (classname: %s objectname: %s)", kCaller, what, GetClassNameA(), GetObjName());
  };
  if (tcp->GetEncryptionFlag() &&
      !xMakeGivenServerSocketEncrypted(m_Socket, tcp->GetCertificate(), tcp->GetPrivateKey(), &m_Crypt))
    return fail("Unable to get encryption data from server object.");
  if (tcp->GetClientLocationFromProxy() && !ReadClientLocation()) return 0;
  if (!ConnectInit()) {
    xCommError("%s: ConnectInit failed (classname: %s objectname: %s)", kCaller, GetClassNameA(), GetObjName());
    ConnectExit();
    return 0;
  }
  return 1;
}

// ---- servers ----

template <class Base>
CCommTcpServer<Base>::~CCommTcpServer() {
  Closedown();
}

// Registration comes before socket startup and the started list; a failure in either undoes the
// registration and the socket startup, leaving m_StartCount 0.
template <class Base>
int32_t CCommTcpServer<Base>::Startup() {
  if (m_StartCount) return 1;
  int32_t registered = 0;
  if constexpr (kLocal)
    registered = this->RegisterLocalServer();
  else
    registered = this->RegisterRemoteServer();
  if (!registered)
    return xCommError("%s::Startup: Unable to enter the server list (objectname: %s)", this->GetClassNameA(),
                      this->GetObjName());
  int32_t count = 0;
  CLList* started = glb ? (kLocal ? glb->m_pStartedLocalServerList : glb->m_pStartedRemoteServerList) : nullptr;
  if (!xStartupSockets(count, 0, &m_Crypt) || !started || !started->IfNotInsertLast(this)) {
    xClosedownSockets(count, &m_Crypt);
    if constexpr (kLocal)
      this->UnRegisterLocalServer();
    else
      this->UnRegisterRemoteServer();
    return xCommError("%s::Startup: xStartupSockets returned FALSE (objectname: %s)", this->GetClassNameA(),
                      this->GetObjName());
  }
  m_StartCount = count;
  return 1;
}

// A connection accepted but not yet taken is closed with the listening socket; the server then
// leaves the started list and the registry before socket use ends.
template <class Base>
int32_t CCommTcpServer<Base>::Closedown() {
  StopListen();
  xCloseSocket(m_AcceptedSocket);
  if (glb) xCommRemoveFromList(kLocal ? glb->m_pStartedLocalServerList : glb->m_pStartedRemoteServerList, this);
  if constexpr (kLocal)
    this->UnRegisterLocalServer();
  else
    this->UnRegisterRemoteServer();
  if (m_StartCount) xClosedownSockets(m_StartCount, &m_Crypt);
  m_StartCount = 0;
  return 1;
}

// m_Port is then read back from m_Address, so it holds the port the socket was bound to; the new
// serial marks the listening socket as new.
template <class Base>
int32_t CCommTcpServer<Base>::StartListen() {
  if (!m_StartCount) return 0;
  if (this->m_Port > 65535)
    return xCommError("CCommRemoteServer::StartListen: port is invalid (>65525) (classname: %s objectname: %s)",
                      this->GetClassNameA(), this->GetObjName());
  if (!xStartListenSocket(this->m_Port, m_ListenSocket, &m_Address, &m_Crypt, m_BindAddress))
    return xCommError("%s::StartListen: %s (objectname: %s)", this->GetClassNameA(), xGetSocketErrorText(),
                      this->GetObjName());
  this->m_Port = ntohs(m_Address.sin_port);
  m_SocketSerial = xCommNextSocketSerial();
  return 1;
}

template <class Base>
int32_t CCommTcpServer<Base>::StopListen() {
  int running = this->m_Running;
  if (m_StartCount) xStopListenSocket(m_ListenSocket, running, &m_Crypt);
  xCloseSocket(m_ListenSocket);
  this->m_Running = 0;
  return 1;
}

// Only marks a listening server as running; accepting happens in AcceptStep.
template <class Base>
int32_t CCommTcpServer<Base>::BlockedStartListenHandler(int32_t timeout) {
  (void)timeout;
  if (!m_StartCount || m_ListenSocket < 0) return 0;
  this->m_Running = 1;
  return 1;
}

// Waits up to waitMs for a connection when it is positive, and only polls otherwise; the handler
// may clear m_Running. Returns 1 with or without a connection, and 0 when not listening or the
// handler fails.
template <class Base>
int32_t CCommTcpServer<Base>::AcceptStep(int32_t waitMs) {
  if (!m_StartCount || !this->m_Running || m_ListenSocket < 0) return 0;
  int running = this->m_Running, accepted = 0;
  const int32_t r = waitMs > 0 ? xBlockedListenHandler(m_ListenSocket, m_AcceptedSocket, &m_AcceptedAddress, running,
                                                       accepted, waitMs, &m_Crypt)
                               : xNonBlockedListenHandler(m_ListenSocket, m_AcceptedSocket, &m_AcceptedAddress,
                                                          running, accepted, &m_Crypt);
  this->m_Running = running;
  if (!r) return 0;
  // Every connection already waiting is taken in this pass (up to the cap), so that a burst of
  // clients does not overflow the listening queue while the frame loop turns.
  for (int32_t taken = 1; accepted; ++taken) {
    // A connection that the callback refused, or that no link adopted, is not left open.
    this->ExecuteCallback();
    xCloseSocket(m_AcceptedSocket);
    if (taken == SOCKET_ACCEPTS_PER_PASS || !this->m_Running || m_ListenSocket < 0) break;
    // Further connections are taken without waiting; the loop ends at the first failure or when
    // none is pending.
    if (!xAcceptIncomingConnection(m_ListenSocket, m_AcceptedSocket, &m_AcceptedAddress, &m_Crypt)) break;
    accepted = m_AcceptedSocket >= 0;
  }
  return 1;
}

template class CCommTcpServer<CCommLocalServerBase>;
template class CCommTcpServer<CCommRemoteServerBase>;

CCommLocalServer::~CCommLocalServer() { Closedown(); }

CCommRemoteServer::~CCommRemoteServer() {
  Closedown();
  xFree(m_pCertificate);
  xFree(m_pPrivateKey);
}

// The paths are copied, so the caller's strings need not outlive the call; a null path clears the
// stored one.
int32_t CCommRemoteServer::SetEncryption(int32_t flag, const char* certificateFile, const char* keyFile) {
  m_Encryption = flag;
  ReplaceText(m_pCertificate, certificateFile ? xStrdup(certificateFile) : nullptr);
  ReplaceText(m_pPrivateKey, keyFile ? xStrdup(keyFile) : nullptr);
  if ((certificateFile && !m_pCertificate) || (keyFile && !m_pPrivateKey))
    return xCommError("CCommRemoteServer::SetEncryption: Unable to allocate memory");
  return 1;
}
