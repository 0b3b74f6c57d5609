// The fake user process: the one scripted peer behind the client's info node. Its server node
// "InfoNode" (type 2) answers the records that arrive by their first item's keyword with records
// the test scripted, records what arrived, and pushes records when told.
//
// In process it stands beside the client's info node, as the local user process does (StartNode,
// then Ticker once a pass). Hosted (Listen) it is what a user process is to the client: a remote
// server under TLS that echoes the raw "PingPong", takes the raw "RequestNode" and then serves its
// node with the id of its port. tests/helpers/fakeuserprocess runs it as a process of its own.
//
// Events, for the hosting program and the tests ("text" is hex of the bytes as they came):
//   accepted | dropped | closed | raw HEX | echoed | node ID | record HEX | answered KEYWORD |
//   pushed | registered NAME ID | unregistered NAME ID (the client's nodes, as its link tells them)
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCommNode;
class CCommRemoteClient;
class CCommRemoteServer;
class CCommBaseServer;
struct SXPacket;
struct SXPacketCNode;

class CFakeUserProcess {
 public:
  // Where a hosted fake closes the link instead of going on.
  enum class EDrop { Never, OnAccept, OnPingPong, OnRequestNode };

  CFakeUserProcess();
  ~CFakeUserProcess();
  CFakeUserProcess(const CFakeUserProcess&) = delete;
  CFakeUserProcess& operator=(const CFakeUserProcess&) = delete;

  // ---- the node ----
  // The server node "InfoNode" (or the name set) of this id; false when it cannot stand.
  bool StartNode(uint32_t id);
  // The name of the node started from now on ("CashierCommNode" for the cashier server process).
  void SetNodeName(const std::string& name) { m_NodeName = name; }
  void StopNode();
  CCommNode* Node() const { return m_pNode.get(); }
  // A record whose first item has this keyword (case as sent) is answered by these records (KCBL
  // texts), in order, every time it comes.
  void Answer(const std::string& keyword, const std::vector<std::string>& records);
  // A record whose first item has this keyword is answered by what the responder makes of it
  // (the record's text in, the answer records out), for models that answer by what was asked.
  // It takes the place of scripted records for that keyword.
  using Responder = std::function<std::vector<std::string>(const std::string& record)>;
  void AnswerWith(const std::string& keyword, Responder responder);
  // Sends a record now; false when the node does not stand or the send fails.
  bool Push(const std::string& record);
  // The records that arrived, as their texts.
  const std::vector<std::string>& Received() const { return m_Received; }

  // ---- hosted over loopback ----
  // Listens on 127.0.0.1 at a port the system picks, under TLS with these files.
  bool Listen(const std::string& certificate, const std::string& key);
  uint16_t Port() const { return m_Port; }
  void SetDrop(EDrop drop) { m_Drop = drop; }
  // The echo sent for "PingPong" (empty: none).
  void SetEcho(const std::string& echo) { m_Echo = echo; }
  // A raw packet of these bytes on the link; false without a connected link.
  bool SendRaw(const std::string& bytes);
  // Bytes written as they are, outside the framing; false without a connected link.
  bool SendBytes(const std::string& bytes);
  void CloseLink();
  bool HasLink() const;

  // One pass: the server, the link and the node's waiting records.
  void Ticker();

  std::function<void(const std::string&)> m_OnEvent;

 private:
  static int32_t Accept(CCommBaseServer* server, void* user, int32_t);
  static int32_t SeeArriving(SXPacket* packet, SXPacketCNode*, int32_t& deliver);
  void TellNodeChange(SXPacket* packet, uint8_t type);
  // The link's handler, with the arriving packets seen in the order they came.
  int32_t RunLink();
  void Event(const std::string& line);
  void ServeLink();
  void TakeRaw(const std::string& payload);
  void TakeRecords();

  std::unique_ptr<CCommNode> m_pNode;
  std::unique_ptr<CCommRemoteServer> m_pServer;
  std::unique_ptr<CCommRemoteClient> m_pLink;
  uint16_t m_Port = 0;
  std::string m_NodeName = "InfoNode";
  EDrop m_Drop = EDrop::Never;
  std::string m_Echo = "PingPong";
  std::map<std::string, Responder> m_Answers;
  std::vector<std::string> m_Received;
  // "RequestNode"s whose node was started as they arrived, not yet taken from the link.
  int32_t m_NodesStarted = 0;
};
