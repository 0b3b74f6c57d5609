// The cashier's road to the cashier server process: the entry server admits the player and names
// the process, the process link carries the cashier's node. The application makes it in its run
// state 2, calls Handler once per run until it answers 1, and keeps it until Exit; it owns its
// link and node, which the application only borrows.
//
// Every wait counts Handler calls; "Timeout" below is the main script's NETWORKMAXTIMEOUT
// (CashierNetworkMaxTimeout). The whole road is bounded by the clock as well, Timeout frames and
// its other steps at the time those frames were written for (waitclock.h), and the status
// window's bar shows it passing: a busy
// machine's slow frames, or a peer that takes the connection and never finishes the handshake,
// cannot stretch it. A link that dies ends the road on the call it dies, and the status window's
// Cancel, Esc and close box cancel it.
#pragma once

#include <cstdint>
#include <string>

#include "cashierproxy.h"
#include "common/widgets/waitclock.h"

class CCommNode;
class CCommRemoteClient;
class CDialog;
class CResData;

// Connection states (Handler).
enum : int32_t {
  CONNECTION_STATUS = 1,
  CONNECTION_ENTRY_CONNECTING = 2,
  CONNECTION_MAYENTER = 3,
  CONNECTION_ADMISSION = 4,
  CONNECTION_REQUEST_SERVER = 5,
  CONNECTION_SERVER_ANSWER = 6,
  CONNECTION_PROCESS_CONNECTING = 7,
  CONNECTION_PROCESS_SETTLE = 8,
  CONNECTION_PINGPONG = 9,
  CONNECTION_ECHO = 10,
  CONNECTION_ECHO_SETTLE = 11,
  CONNECTION_REQUEST_NODE = 12,
  CONNECTION_NODE_SETTLE = 13,
  CONNECTION_FAILED = 14,
  CONNECTION_READY = 15,
};

// A settling wait goes on after more than this many calls.
inline constexpr uint32_t CONNECTION_SETTLE_CALLS = 30;
// The frames the road takes besides its waits for an answer: its four settling pauses (the entry
// link, the process link, the echo, the node) and a call for each of its other steps, with room to
// spare. The whole road's bound is Timeout frames and these.
inline constexpr uint32_t CONNECTION_ROAD_FRAMES = 4 * (CONNECTION_SETTLE_CALLS + 1) + 36;

// The status window and its texts.
inline constexpr int32_t CASHIER_STATUS_WINDOW = 410;
inline constexpr int32_t CASHIER_STATUS_TEXT = 403;
inline constexpr int32_t CASHIER_STATUS_CANCEL = 404;
inline constexpr int32_t CASHIER_STATUS_BAR = 408;
inline constexpr int32_t CASHIER_STR_CONNECTING = 20200;
inline constexpr int32_t CASHIER_STR_ASKING = 20201;
inline constexpr int32_t CASHIER_STR_CHECKING = 20202;
inline constexpr int32_t CASHIER_STR_FAILED_TITLE = 20203;
inline constexpr int32_t CASHIER_STR_FAILED_TEXT = 20204;
inline constexpr int32_t CASHIER_STR_PROCESS = 20205;
inline constexpr int32_t CASHIER_STR_LOGGING_IN = 20206;
inline constexpr int32_t CASHIER_STR_CERTIFICATE = 20207;

// Names and logs of the links and the node.
inline constexpr const char* CASHIER_ENTRY_LINK = "CashierClientToServer";
inline constexpr const char* CASHIER_PROCESS_LINK = "CashierClientToProcess";
inline constexpr const char* CASHIER_LINK_LOG = "cashier.log";
inline constexpr const char* CASHIER_NODE_NAME = "CashierCommNode";
inline constexpr const char* CASHIER_NODE_OBJECT = "CashierCommObjNode";
inline constexpr const char* CASHIER_NODE_LOG = "cashiernode.log";

// Link states (GetLinkState).
enum : int32_t { CASHIER_LINK_CONNECTING = 0, CASHIER_LINK_CONNECTED = 1, CASHIER_LINK_FAILED = 2 };

class CConnection {
 public:
  // Keeps the script for its texts (not owned).
  explicit CConnection(CResData* resources);
  // Once ready, lets the link send what it holds (at most Timeout frames: a peer that stops reading
  // cannot hold the cashier); disconnects it and deletes it, the node and the status window.
  ~CConnection();
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;

  // Keeps the settings, opens the status window and the entry link; 1 when both succeeded.
  int32_t Connect(const char* host, int32_t port, const TCashierProxy& cashierProxy, const TCashierProxy& processProxy,
                  int32_t logFlag);
  // Makes, configures, starts and connects the entry link; 0 (reported) after any failure.
  int32_t CreateConnection();
  // One step of the connection states; 0 while on the way, 1 once ready or failed.
  int32_t Handler();
  // 1 once the node stands on the process link.
  int32_t IsReady() const { return m_State == CONNECTION_READY ? 1 : 0; }
  // Destroys the status window; unless ready or cancelled, tells the player the cashier cannot be
  // reached (or that its certificate was refused) and waits until that message was closed. 1 when
  // ready.
  int32_t CloseStatus();
  // The player closed the status window: the link is closed at once and the road ends at the next
  // Handler call, without a message.
  void Cancel();
  int32_t IsCancelled() const { return m_Cancelled; }

  CCommNode* GetNode() const { return m_pNode; }
  CCommRemoteClient* GetLink() const { return m_pLink; }
  int32_t GetState() const { return m_State; }
  uint32_t GetCounter() const { return m_Counter; }
  const std::string& GetProcessHost() const { return m_ProcessHost; }
  int32_t GetProcessPort() const { return m_ProcessPort; }
  uint32_t GetRoundTrip() const { return m_RoundTrip; }
  const std::string& GetRefusalText() const { return m_RefusalText; }
  CDialog* GetStatusWindow() const { return m_pStatusWindow; }

  // CASHIER_LINK_CONNECTED, _CONNECTING or _FAILED.
  int32_t GetLinkState();
  // Makes the cashier's client node on the process link; 0 (reported) after any failure.
  int32_t CreateNode();

 private:
  void SetStatusText(int32_t stringId);
  int32_t OpenStatusWindow();
  // The bar moved to the time spent; past the bound the road fails (state 14).
  void WatchTheClock();
  // Counts the call; true once more than the settling calls were counted.
  bool Settled();
  // Counts the call; fails (state 14) once more than Timeout calls were counted.
  bool CountUpTo();
  // Counts the call; fails on the call on which the counter reaches Timeout.
  bool CountToReach();
  // Runs the link once and takes one raw message; false when none came.
  bool ReadRaw(std::string& payload);
  // A link no longer connected fails the road at once (state 14); true then. The wait for an answer
  // is no reason to keep counting on a link that died.
  bool FailWhenLost();
  static void StatusEvents(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  int32_t Send(const char* text);

  void StepAdmission();
  void StepServerAnswer();
  void StepProcessConnecting();
  void StepEcho();
  // The entry link goes; the process link is made and started. Any failure leaves the state as
  // it is (the wait for an answer counts on).
  void SwitchToProcess();
  void DropLink();

  CCommNode* m_pNode = nullptr;
  CCommRemoteClient* m_pLink = nullptr;
  CResData* m_pResData;
  CDialog* m_pStatusWindow = nullptr;
  int32_t m_State = 0;
  std::string m_Host;
  int32_t m_Port = 0;
  TCashierProxy m_CashierProxy;
  TCashierProxy m_ProcessProxy;
  std::string m_ProcessHost;
  int32_t m_ProcessPort = 0;
  uint32_t m_Counter = 0;
  uint32_t m_ProbeStart = 0;
  uint32_t m_RoundTrip = 0;
  int32_t m_LogFlag = 0;
  std::string m_RefusalText;
  int32_t m_Cancelled = 0;
  CWaitClock m_Clock;
};
