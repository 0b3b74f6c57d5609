// The local user process's suites: a player database in a fresh working folder, the process's
// server node and the client's info node of the same process, made as the main client makes it.
// A request is built on the client's node and sent; one tick of the process answers it, and the
// answers are read back as items.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "casino/localuser/userprocessnode.h"
#include "ostrel/kcbl/kcbl.h"
#include "stova/stova.h"
#include "support/runtimefixture.h"
#include "support/tempdir.h"

class CCommNode;

struct SReplyItem {
  std::string m_Keyword;
  std::vector<std::string> m_Values;
};
using TReply = std::vector<SReplyItem>;

// The keywords of a reply, in order.
std::vector<std::string> Keywords(const TReply& reply);
// Every item of the record the node holds.
TReply ReadItems(CKCBL& record);
// The text of the record build makes, as a peer sends it.
std::string RecordText(const std::function<void(CKCBL&)>& build);

class LocalUserTest : public CRuntimeTest {
 protected:
  static constexpr uint32_t kNodeId = 1111;

  LocalUserTest();
  ~LocalUserTest() override;
  void TearDown() override {
    StopProcess();
    CRuntimeTest::TearDown();
  }

  // The process made and initialised, with the client's node beside it.
  bool StartProcess(int32_t forFunCash = USERPROC_DEFAULT_FORFUN_CASH, const char* minimum = "0");
  void StopProcess();

  // One packet built by build on the client's node.
  void Send(const std::function<void(CKCBL&)>& build);
  // One tick of the process; the packets it sent to the client.
  std::vector<TReply> Tick();
  std::vector<TReply> Ask(const std::function<void(CKCBL&)>& build) {
    Send(build);
    return Tick();
  }
  // Every packet waiting at the client's node.
  std::vector<TReply> TakeReplies();

  // A member written through a connection of its own; its id (0 on failure).
  uint32_t AddMember(const char* name, const char* nickname, const char* cash = "0");
  // "Login" with the password MakeUser gives; true when it succeeded.
  bool LogIn(const char* name);
  // One query on the database with Python's sqlite3: the rows, texts in hex.
  std::vector<std::string> Rows(const std::string& query);
  // The member's balance with Python's sqlite3, as decimal text with two places.
  std::string Balance(const char* name);
  std::string DbPath() const { return m_Dir.File(STOVA_FILE_NAME); }

  CTempDir m_Dir;
  CWorkingDir m_Cwd;
  std::unique_ptr<CUserProcessNode> m_pProcess;
  std::unique_ptr<CCommNode> m_pClient;
};
