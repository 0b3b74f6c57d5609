// The fake user process as a process of its own (tests/helpers/fakeuserprocess) on 127.0.0.1
// under TLS, reached as the client reaches a user process: the client's user-process link to it
// and the client's info node that the link carries. Orders and events are the helper's lines.
// The client's node belongs to whoever holds it, and goes before the link (Stop).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "casino/connection/clientcommlink.h"
#include "ostrelcomm/commnode.h"
#include "support/spawnedchild.h"
#include "support/tlstrust.h"

class CHostedUserProcess {
 public:
  CHostedUserProcess() = default;
  ~CHostedUserProcess() { Stop(); }
  CHostedUserProcess(const CHostedUserProcess&) = delete;
  CHostedUserProcess& operator=(const CHostedUserProcess&) = delete;

  // The process listening (its port known); a test failure when it does not.
  void Start();
  // The link connected and the fake's node made for it; a test failure when one does not come.
  void Connect();
  // The client's info node facing the fake's node, null when it cannot stand.
  std::unique_ptr<CCommNode> MakeClientNode() const;
  // A probe through the client's node, the link served and each other record handed on until
  // the probe's answer is back: the link keeps the order, so by then the fake has answered all
  // the node sent before it, and its events for them are waiting. False when it does not come.
  bool Sync(CCommNode& node, const std::function<void(CKCBL&)>& hand);
  // The link gone, then the process.
  void Stop();

  // An order to the process, once acknowledged.
  bool Order(const std::string& line);
  // Events read so far and those waiting now; true once one equals line.
  bool Said(const std::string& line);
  const std::vector<std::string>& Events();
  // How many times the fake answered a record of that keyword so far.
  size_t Answered(const std::string& keyword);
  // The link served (what the client sent leaves, what came is taken in); true while an answer
  // waits at the link or is queued at the client's node.
  bool AnswerWaiting(CCommNode& node);
  // For a hold in real time until the fake's count-th answer to keyword: the link served first (a
  // request still queued at the client's link must leave before the fake can answer it), then
  // true once that answer waits at the link or at the client's node, or taken() tells that the
  // client took it already, or a notice of the client shows.
  bool AnswerReached(CCommNode& node, const std::string& keyword, size_t count,
                     const std::function<bool()>& taken = [] { return false; });
  // The records the fake received with that first keyword (all when empty), as their texts.
  std::vector<std::string> Records(const std::string& keyword = "");

  bool Running() const { return m_Child.Pid() > 0; }
  uint16_t Port() const { return m_Port; }
  CClientCommLink* Link() const { return m_pLink.get(); }

 private:
  void ReadWaiting(int ms);

  std::unique_ptr<CTrustTestAuthority> m_pTrust;
  CSpawnedChild m_Child;
  uint16_t m_Port = 0;
  std::unique_ptr<CClientCommLink> m_pLink;
  std::vector<std::string> m_Events;
};
