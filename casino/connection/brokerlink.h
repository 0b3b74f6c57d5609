// The road to a user process for real-money play: connect to the broker, ask whether the player
// may enter, ask for a user process, drop the broker, connect to the user process under TLS,
// measure one round trip, ask for its node and make the client's info node. One blocking call,
// Connect, which keeps the program alive by running xHandler once per pass of its loop; every
// wait counts passes (the answer time-out is NETWORKMAXTIMEOUT of the main resources), and the
// whole road is bounded by the clock as well (BROKERMAXTIME), which the login's progress bar
// shows running out.
//
// A link that dies is noticed on the pass it dies; the player's cancel (the quit wish) ends the
// call at once, without a message.
//
// On success the caller takes the info node and the user-process link (GetInfoNode, GetLink)
// and then deletes this object, which drains the link first. On failure nothing this object made
// stays: the link and the node are gone, so no link or node is left registered or polled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/widgets/waitclock.h"

class CCommNode;
class CCommRemoteClient;

// Steps of Connect.
enum : int32_t {
  BROKER_STEP_STATUS = 1,
  BROKER_STEP_CONNECTING = 2,
  BROKER_STEP_MAY_ENTER = 3,
  BROKER_STEP_ADMISSION = 4,
  BROKER_STEP_REQUEST_PROCESS = 5,
  BROKER_STEP_USER_PROCESS = 6,
  BROKER_STEP_PROCESS_CONNECTING = 7,
  BROKER_STEP_PROCESS_SETTLE = 8,
  BROKER_STEP_PING = 9,
  BROKER_STEP_ECHO = 10,
  BROKER_STEP_ECHO_SETTLE = 11,
  BROKER_STEP_REQUEST_NODE = 12,
  BROKER_STEP_NODE_SETTLE = 13,
  BROKER_STEP_FAILED = 14,
  BROKER_STEP_DONE = 15,
};

// A wait step ends only after more than this many passes were spent in it.
inline constexpr int32_t BROKER_SETTLE_PASSES = 30;

// Resource strings of the main resources.
inline constexpr int32_t BROKER_STR_CONNECTING = 10200;
inline constexpr int32_t BROKER_STR_ASKING = 10201;
inline constexpr int32_t BROKER_STR_CHECKING = 10202;
inline constexpr int32_t BROKER_STR_FAILED_TITLE = 10203;
inline constexpr int32_t BROKER_STR_FAILED_TEXT = 10204;
inline constexpr int32_t BROKER_STR_USER_PROCESS = 10205;
inline constexpr int32_t BROKER_STR_CERTIFICATE = 10206;

// PollLink's answers.
enum : int32_t { BROKER_LINK_CONNECTING = 0, BROKER_LINK_CONNECTED = 1, BROKER_LINK_FAILED = 2 };

class BrokerLink {
 public:
  // Makes a link, not yet configured; null when it cannot.
  using TLinkFactory = std::function<CCommRemoteClient*()>;
  // Shows the failure to the player and returns once the player closed it.
  using TFailureMessage = std::function<void(const char* title, const char* text)>;

  BrokerLink();
  // Drains the link while it has data to send; frees the host text. The link and the node are
  // the caller's by then.
  ~BrokerLink();
  BrokerLink(const BrokerLink&) = delete;
  BrokerLink& operator=(const BrokerLink&) = delete;

  // 1: the info node and the user-process link stand; 0: failed (after the failure message, or
  // at once, without one, when a link could not be made or set up).
  int32_t Connect(const char* brokerHost, int32_t brokerPort, int32_t brokerProxyOn, int32_t brokerEncryptionOn,
                  const char* proxyHost, uint32_t proxyPort, int32_t userProcessProxyOn,
                  int32_t userProcessEncryption, const char* userProcessProxyHost, uint32_t userProcessProxyPort,
                  int32_t infoNodeLog);

  // Makes, configures and starts the broker link; 1 once its connection is under way.
  int32_t OpenBrokerLink();
  // BROKER_LINK_CONNECTED, BROKER_LINK_CONNECTING or BROKER_LINK_FAILED.
  int32_t PollLink();
  // Each runs the link's handler once and reads at most one raw message; 0 when nothing came (or
  // the handler failed). ReadMayEnterAnswer: accepted is 1 for "Yes...", else the text is kept
  // as the refusal text. ReadUserProcessAnswer: 1 only for an answer that parses, whose host and
  // port are then kept. ReadPingPong: 1 for the echo, with the round trip taken.
  int32_t ReadMayEnterAnswer(int32_t& accepted);
  int32_t ReadUserProcessAnswer();
  int32_t ReadPingPong();
  // Makes the client's info node for the user process; 1 when it stands.
  int32_t CreateInfoNode();

  // The factory both links are made by (the client's own link class unless replaced).
  void SetLinkFactory(TLinkFactory factory) { m_MakeLink = std::move(factory); }
  // The failure message (the main client's message window unless replaced).
  void SetFailureMessage(TFailureMessage show) { m_ShowFailure = std::move(show); }

  CCommNode* GetInfoNode() const { return m_pInfoNode; }
  CCommRemoteClient* GetLink() const { return m_pLink; }
  int32_t GetStep() const { return m_Step; }
  int32_t GetPassCount() const { return m_PassCount; }
  const char* GetUserProcessHost() const { return m_pUserProcessHost; }
  int32_t GetUserProcessPort() const { return m_UserProcessPort; }
  uint32_t GetRoundTrip() const { return m_RoundTrip; }
  const char* GetRefusalText() const { return m_pRefusalText; }
  // Passes every wait may count.
  uint32_t AnswerTimeout() const;
  // Milliseconds of the clock the whole road may take.
  uint32_t TimeLimit() const;

 private:
  // One pass of the step machine.
  void Step();
  // Counts the pass unless the count had reached the time-out: then the step becomes 14.
  bool CountWithTimeout();
  // Counts the pass; true once more than the settle passes were counted.
  bool CountSettled();
  // The time spent shown on the progress bar; past the limit the road fails (step 14).
  void WatchTheClock();
  // A link no longer connected (its handler failed, the peer closed, the handshake was refused)
  // fails the step at once; true then.
  bool FailWhenLost();
  int32_t SendText(const char* text);
  // Reads one raw message after one handler call; false when none came.
  bool ReadRawText(std::string& text);
  // The broker link goes and the user-process link is made; 0 when it cannot be.
  int32_t SwitchToUserProcess();
  // Sets up and starts the user-process link made by the factory.
  int32_t StartUserProcessLink();
  void ShowFailure();
  // Deletes the link and the node this object made.
  void DropLinkAndNode();
  void KeepText(char*& field, const std::string& text);

  CCommNode* m_pInfoNode = nullptr;
  CCommRemoteClient* m_pLink = nullptr;
  int32_t m_Step = 0;
  int32_t m_BrokerPort = 0;
  const char* m_pBrokerHost = nullptr;
  int32_t m_BrokerProxyOn = 0;
  int32_t m_BrokerEncryptionOn = 0;
  const char* m_pProxyHost = nullptr;
  uint16_t m_ProxyPort = 0;
  int32_t m_UserProcessProxyOn = 0;
  int32_t m_UserProcessEncryption = 0;  // kept; the user-process link is always under TLS
  const char* m_pUserProcessProxyHost = nullptr;
  uint16_t m_UserProcessProxyPort = 0;
  int32_t m_PassCount = 0;
  char* m_pUserProcessHost = nullptr;
  int32_t m_UserProcessPort = 0;
  uint32_t m_RoundTrip = 0;
  int32_t m_InfoNodeLog = 0;
  char* m_pRefusalText = nullptr;

  uint32_t m_PingSentAt = 0;
  // The whole road's bound, shown on the login's progress bar.
  CWaitClock m_Clock;
  TLinkFactory m_MakeLink;
  TFailureMessage m_ShowFailure;
};
