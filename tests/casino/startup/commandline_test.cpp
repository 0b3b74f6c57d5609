// The client's command line: the calling path, the six connection values and the proxy text, or
// a start resource; refusals; one command line given as one argument or as words alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/startup/commandline.h"

namespace {

// One expected row: the arguments as the process would receive them, the result (1 read, 0
// refused) and the fields that must follow. A null pointer means the optional must stay empty. The
// fields are compared only when the result is 1.
struct SCase {
  const char* name;
  std::vector<std::string> arguments;  // as the process receives them
  int32_t result;
  const char* callingPath;  // null: none
  const char* serverHost;
  int32_t serverPort;
  const char* chatHost;
  // Only the cashier port is checked among the ports after the server's: in the two-word path row
  // the values 7001 and 7002 follow "chat" and "cash", and 7002 is expected.
  int32_t cashierPort;
  const char* proxy;          // null: none
  const char* startResource;  // null: none
};

// Runs the program's own chain: the words are joined, split at blanks and then read. So a path
// split over two words and one argument holding blanks both reach ReadClientCommandLine as the
// same list. The char pointers point into the caller's strings, so those must outlive the call.
SClientCommandLine Read(const std::vector<std::string>& arguments, int32_t& result) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  SClientCommandLine line;
  result = ReadClientCommandLine(SplitAtBlanks(JoinArguments(static_cast<int>(argv.size()), argv.data())), line);
  return line;
}

// 52 characters are refused and the 51 of substr(1) are read, so a host may have at most 51.
const std::string kLongHost(52, 'h');
// 260 characters inside quotes: the row using it expects a refusal.
const std::string kLongPath = "\"" + std::string(260, 'p') + "\"";

TEST(ClientCommandLine, ReadsPathValuesAndResource) {
  // Worked rows: "80x" reads as 80 and "99999999999" as INT32_MAX. A quoted "srv" becomes the
  // calling path, so "1" is the first remaining word and is expected as the start resource. With
  // five values only the first, "IDB_REAL", is taken as the start resource.
  const SCase cases[] = {
      {"nothing", {}, 1, nullptr, "", 0, "", 0, nullptr, nullptr},
      {"path over two words, then six values",
       {"\"D:\\Games", "Room\\poker.exe\"", "srv", "7000", "chat", "7001", "cash", "7002"},
       1, "D:\\Games Room\\poker.exe", "srv", 7000, "chat", 7002, nullptr, nullptr},
      {"one word path", {"\"C:\\poker.exe\"", "IDB_REAL"}, 1, "C:\\poker.exe", "", 0, "", 0, nullptr, "IDB_REAL"},
      {"seven values", {"srv", "1", "chat", "2", "cash", "3", "([ServerProxy=1,0,p,8080;])"},
       1, nullptr, "srv", 1, "chat", 3, "([ServerProxy=1,0,p,8080;])", nullptr},
      {"eight values: the eighth means nothing", {"srv", "1", "chat", "2", "cash", "3", "proxy", "extra"},
       1, nullptr, "srv", 1, "chat", 3, "proxy", nullptr},
      {"five values: only the first is looked up", {"IDB_REAL", "b", "c", "d", "e"},
       1, nullptr, "", 0, "", 0, nullptr, "IDB_REAL"},
      {"ports as atol reads them", {"srv", "80x", "chat", "-5", "cash", "99999999999"},
       1, nullptr, "srv", 80, "chat", INT32_MAX, nullptr, nullptr},
      {"quoted values lose their quotes", {"srv", "1", "\"chat\"", "2", "cash", "\"3\""},
       1, nullptr, "srv", 1, "chat", 3, nullptr, nullptr},
      {"a quoted first word is the calling path", {"\"srv\"", "1", "chat", "2", "cash", "3"},
       1, "srv", "", 0, "", 0, nullptr, "1"},
      {"an empty quoted third value", {"srv", "1", "\"\"", "2", "cash", "3"}, 0, nullptr, "", 0, "", 0, nullptr, nullptr},
      {"a host of 52 characters", {kLongHost, "1", "chat", "2", "cash", "3"}, 0, nullptr, "", 0, "", 0, nullptr, nullptr},
      {"a host of 51 characters", {kLongHost.substr(1), "1", "chat", "2", "cash", "3"},
       1, nullptr, kLongHost.c_str() + 1, 1, "chat", 3, nullptr, nullptr},
      {"a path of 260 characters", {kLongPath}, 0, nullptr, "", 0, "", 0, nullptr, nullptr},
      {"a path without its closing quote", {"\"C:\\poker.exe", "srv"}, 0, nullptr, "", 0, "", 0, nullptr, nullptr},
      {"a lone quote opens the path", {"\"", "x\"", "IDB_REAL"}, 1, " x", "", 0, "", 0, nullptr, "IDB_REAL"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset to -1 so that a call that never sets the result fails the comparison.
    int32_t result = -1;
    const SClientCommandLine line = Read(c.arguments, result);
    EXPECT_EQ(result, c.result);
    // After a refusal the line's contents are not specified, so no field is compared.
    if (result == 0) continue;
    EXPECT_EQ(line.m_CallingPath.has_value(), c.callingPath != nullptr);
    // The value is compared only when both sides have one; a presence mismatch is already reported
    // above, and this avoids dereferencing an empty optional.
    if (c.callingPath && line.m_CallingPath) { EXPECT_EQ(*line.m_CallingPath, c.callingPath); }
    EXPECT_EQ(line.m_Connection.m_ServerHost, c.serverHost);
    EXPECT_EQ(line.m_Connection.m_ServerPort, c.serverPort);
    EXPECT_EQ(line.m_Connection.m_ChatHost, c.chatHost);
    EXPECT_EQ(line.m_Connection.m_CashierPort, c.cashierPort);
    EXPECT_EQ(line.m_Connection.m_Proxy.has_value(), c.proxy != nullptr);
    if (c.proxy && line.m_Connection.m_Proxy) { EXPECT_EQ(*line.m_Connection.m_Proxy, c.proxy); }
    EXPECT_EQ(line.m_StartResource.has_value(), c.startResource != nullptr);
    if (c.startResource && line.m_StartResource) { EXPECT_EQ(*line.m_StartResource, c.startResource); }
  }
}

// The same command line arrives either as separate words or as one argument with blanks inside its
// quotes, and both must give the same path, host and cashier port.
TEST(ClientCommandLine, OneArgumentWithItsQuotesReadsAsTheSameWords) {
  const std::vector<std::string> words = {"\"D:\\Games", "Room\\poker.exe\"", "srv", "7000", "chat", "7001", "cash", "7002"};
  const std::vector<std::string> whole = {"\"D:\\Games Room\\poker.exe\" srv 7000 chat 7001 cash 7002"};
  int32_t a = -1, b = -1;
  const SClientCommandLine first = Read(words, a);
  const SClientCommandLine second = Read(whole, b);
  ASSERT_EQ(a, 1);
  ASSERT_EQ(b, 1);
  EXPECT_EQ(first.m_CallingPath, second.m_CallingPath);
  EXPECT_EQ(first.m_Connection.m_ServerHost, second.m_Connection.m_ServerHost);
  EXPECT_EQ(first.m_Connection.m_CashierPort, second.m_Connection.m_CashierPort);
}

TEST(ClientCommandLine, SplitsAtBlanksOnlyAndTenThousandWordsAreRead) {
  // Only spaces split and they do not repeat words: the tab stays inside "a\tb", and quotes do not
  // group at this stage, so "c d" becomes two words that keep their quotes.
  EXPECT_EQ(SplitAtBlanks("  a\tb  \"c d\" "), (std::vector<std::string>{"a\tb", "\"c", "d\""}));
  std::string many;
  // 10000 words, each followed by a blank; the trailing blank must not add an empty word.
  for (int i = 0; i < 10000; ++i) many += "w ";
  EXPECT_EQ(SplitAtBlanks(many).size(), 10000u);
  SClientCommandLine line;
  // With 10000 words the first six fill the connection, the seventh becomes the proxy, and the
  // rest are ignored without a refusal.
  ASSERT_EQ(ReadClientCommandLine(SplitAtBlanks(many), line), 1);
  EXPECT_EQ(line.m_Connection.m_ServerHost, "w");
  EXPECT_EQ(*line.m_Connection.m_Proxy, "w");
}

}  // namespace
