// The HTTP tracker against a listener of the test's own on 127.0.0.1: the exact request bytes,
// the values it reads from the player's database and "cam.cas", and the saved answer.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "install/tracker/tracker.h"
#include "install/tracker/trackerrecord.h"
#include "install/tracker/trackerrequest.h"
#include "install/tracker/trackersend.h"
#include "ostrel/resources/resdata.h"
#include "stova/stovaconn.h"
#include "support/clientfixture.h"
#include "support/trackerpeer.h"

namespace {
// The site string becomes the path of every request below, and the server is the peer's own
// address; Import returns 1 once the script is read.
constexpr const char* kStrings =
    "{ = Strings\n"
    "    STR_HTTPTRACKER_COMMAND = 20001, \"track\"\n"
    "    STR_HTTPTRACKER_SERVER = 20002, \"127.0.0.1\"\n"
    "    STR_HTTPTRACKER_SITE = 20003, \"/cgi/track.php\"\n"
    "}\n";

class Tracker : public CClientTest {
 protected:
  // Real time: the answer's reads wait 100 ms for a real peer.
  bool UsesRealClock() const override { return true; }
  void SetUp() override {
    CClientTest::SetUp();
    ASSERT_EQ(m_Strings.Import(kStrings), 1);
  }
  void TearDown() override {
    // Puts the tracker's port back to 0, so a later test does not start with the port of a peer
    // this test has closed.
    BSetTrackerPortForTests(0);
    m_Strings.Free();
    CClientTest::TearDown();
  }
  // The call of that kind with these options, against the peer; the commands sent to the client.
  std::vector<int32_t> Call(CTrackerPeer& peer, int32_t kind, int32_t options = TRACKER_OPTION_ON,
                            const CResData* strings = nullptr) {
    // Each peer listens on a port of its own, so the port is set again before every call.
    BSetTrackerPortForTests(peer.Port());
    std::vector<int32_t> sent;
    // Reset here so the check inside the sender counts only this call's work.
    m_WorkDone = 0;
    BTrackerCall(kind, options, strings ? strings : &m_Strings, [this] { ++m_WorkDone; },
                 [&](int32_t command, intptr_t value) {
                   // Every command the call hands the client carries the value 0.
                   EXPECT_EQ(value, 0);
                   // The kind's work comes first.
                   EXPECT_EQ(m_WorkDone, 1);
                   sent.push_back(command);
                 });
    return sent;
  }
  // Puts a user in the player's database; the tracker takes the email from m_Contact2, as the
  // encoded request further down shows.
  static void MakeUser(const char* name, const char* email) {
    CStovaConn db;
    ASSERT_EQ(db.Init(), 1);
    c2stovaUser user;
    std::strncpy(user.m_UserName, name, sizeof user.m_UserName - 1);
    std::strncpy(user.m_Contact2, email, sizeof user.m_Contact2 - 1);
    uint32_t id = 0;
    int32_t ok = 0;
    ASSERT_EQ(db.CreateUser(&user, id, "", "", "", "", "", "", "", ok), 1);
    ASSERT_EQ(ok, 1);
    db.Exit();
  }

  CResData m_Strings;
  int32_t m_WorkDone = 0;
};

// With no user and no "cam.cas", email and campid fall back to "Unknown", and the line ends in
// "\n\r" in that order. No answer file is written without TRACKER_OPTION_SAVE_ANSWER.
TEST_F(Tracker, TheRequestIsOneLineWithUnknownsWhenNothingIsKnown) {
  CTrackerPeer peer(EPeer::Silent);
  EXPECT_EQ(Call(peer, TRACKER_APPLIED), std::vector<int32_t>{2});
  EXPECT_EQ(peer.Received(), "GET /cgi/track.php?email=Unknown&id=1&campid=Unknown\n\r");
  EXPECT_FALSE(std::ifstream(m_Folder.File(TRACKER_ANSWER_FILE)).good());
}

// Applied, cancelled and installed send ids 1, 2 and 3; a removal connects to nobody, yet the
// client still gets command 2.
TEST_F(Tracker, EachKindSendsItsEventAndTheRemovalNone) {
  const struct {
    int32_t m_Kind;
    const char* m_Request;
  } cases[] = {
      {TRACKER_APPLIED, "GET /cgi/track.php?email=Unknown&id=1&campid=Unknown\n\r"},
      {TRACKER_CANCELLED, "GET /cgi/track.php?email=Unknown&id=2&campid=Unknown\n\r"},
      {TRACKER_INSTALLED, "GET /cgi/track.php?email=Unknown&id=3&campid=Unknown\n\r"},
      {TRACKER_REMOVED, ""},
  };
  for (const auto& c : cases) {
    CTrackerPeer peer(EPeer::Silent);
    EXPECT_EQ(Call(peer, c.m_Kind), std::vector<int32_t>{2}) << c.m_Kind;
    EXPECT_EQ(peer.Received(), c.m_Request) << c.m_Kind;
  }
}

TEST_F(Tracker, TheUsersEmailAndTheCampaignCodeGoOutEncoded) {
  MakeUser("Vorrin", "jo doe%+x@mail.example");
  // The campaign code stops at the first NUL, so "behind the end" never reaches the request, while
  // CR and LF become %0D%0A.
  m_Folder.Write("cam.cas", std::string("SPRING&id=9#x=1?\r\n") + std::string(1, '\0') + "behind the end");
  CTrackerPeer peer(EPeer::Silent);
  Call(peer, TRACKER_INSTALLED);
  // In the email, the blank becomes %20, the '%' becomes %25 and the '+' becomes %2B, while '@'
  // and '.' pass as they are.
  EXPECT_EQ(peer.Received(),
            "GET /cgi/track.php?email=jo%20doe%25%2Bx@mail.example&id=3&campid=SPRING%26id%3D9%23x%3D1%3F%0D%0A\n\r");
}

// A leading blank, an empty file or only blanks give "Unknown". NULs after a code end it, and 1 MB
// of 'Z' is cut to TRACKER_CAMPAIGN_MAX bytes. Bytes above 126 go out as %XX.
TEST_F(Tracker, CampaignFilesThatHoldNoCode) {
  const struct {
    const char* m_Why;
    std::string m_Content;
    const char* m_Campid;
  } cases[] = {
      {"blank first", "  CODE", "Unknown"},
      {"empty", "", "Unknown"},
      {"the client's 100 blanks", std::string(100, ' '), "Unknown"},
      {"a code in 100 bytes", std::string("AB12") + std::string(96, '\0'), "AB12"},
      {"1 MB", std::string(1 << 20, 'Z'), nullptr},
      {"bytes above 126", "\xE9t\xE9", "%E9t%E9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Why);
    m_Folder.Write("cam.cas", c.m_Content);
    CTrackerPeer peer(EPeer::Silent);
    Call(peer, TRACKER_APPLIED);
    // A null m_Campid stands for the cut case: TRACKER_CAMPAIGN_MAX letters 'Z'.
    const std::string want = "GET /cgi/track.php?email=Unknown&id=1&campid=" +
                             (c.m_Campid ? std::string(c.m_Campid) : std::string(TRACKER_CAMPAIGN_MAX, 'Z')) + "\n\r";
    EXPECT_EQ(peer.Received(), want);
  }
}

// The scripts lack the site, give an empty site, lack the command or lack the server; none of them
// opens a connection, yet command 2 is still sent.
TEST_F(Tracker, NoConnectionWithoutTheOptionOrAString) {
  const char* scripts[] = {
      "{ = Strings\n    STR_HTTPTRACKER_COMMAND = 1, \"t\"\n    STR_HTTPTRACKER_SERVER = 2, \"127.0.0.1\"\n}\n",
      "{ = Strings\n    STR_HTTPTRACKER_COMMAND = 1, \"t\"\n    STR_HTTPTRACKER_SERVER = 2, \"127.0.0.1\"\n"
      "    STR_HTTPTRACKER_SITE = 3, \"\"\n}\n",
      "{ = Strings\n    STR_HTTPTRACKER_SERVER = 2, \"127.0.0.1\"\n    STR_HTTPTRACKER_SITE = 3, \"/t\"\n}\n",
      "{ = Strings\n    STR_HTTPTRACKER_COMMAND = 1, \"t\"\n    STR_HTTPTRACKER_SITE = 3, \"/t\"\n}\n",
  };
  for (const char* script : scripts) {
    CResData strings;
    ASSERT_EQ(strings.Import(script), 1);
    CTrackerPeer peer(EPeer::Silent);
    EXPECT_EQ(Call(peer, TRACKER_APPLIED, TRACKER_OPTION_ON, &strings), std::vector<int32_t>{2});
    EXPECT_EQ(peer.Connections(), 0) << script;
    strings.Free();
  }
  // Saving the answer without TRACKER_OPTION_ON does not switch the tracker on.
  CTrackerPeer peer(EPeer::Silent);
  EXPECT_EQ(Call(peer, TRACKER_APPLIED, TRACKER_OPTION_SAVE_ANSWER), std::vector<int32_t>{2});
  EXPECT_EQ(peer.Connections(), 0);
}

// The answer file: the bytes received, in order, then zeros, 10,000 bytes in all.
TEST_F(Tracker, TheSavedAnswerHoldsTheFirstBytesReceived) {
  std::string big;
  // Counting numbers make every position of the answer different, so a kept prefix taken from the
  // wrong place would not match.
  for (int n = 0; big.size() < (1u << 20); ++n) big += std::to_string(n) + ",";
  const struct {
    const char* m_Why;
    EPeer m_Mode;
    std::string m_Answer;
    std::string m_Kept;
  } cases[] = {
      {"a short answer", EPeer::Answer, "HTTP/1.0 200 OK\r\n\r\n<html>thanks</html>",
       "HTTP/1.0 200 OK\r\n\r\n<html>thanks</html>"},
      {"1 MB", EPeer::Answer, big, big.substr(0, TRACKER_ANSWER_SIZE)},
      {"no answer", EPeer::Silent, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Why);
    m_Folder.Remove(TRACKER_ANSWER_FILE);
    CTrackerPeer peer(c.m_Mode, c.m_Answer);
    Call(peer, TRACKER_APPLIED, TRACKER_OPTION_ON | TRACKER_OPTION_SAVE_ANSWER);
    // A peer still sending when the installer hangs up may lose what it had not read yet.
    if (c.m_Answer.size() < 65536) {
      EXPECT_EQ(peer.Received().substr(0, 4), "GET ");
    }
    const std::string file = ReadWholeFile(m_Folder.File(TRACKER_ANSWER_FILE));
    // The file always has TRACKER_ANSWER_SIZE bytes, even when nothing was received.
    ASSERT_EQ(file.size(), TRACKER_ANSWER_SIZE);
    EXPECT_EQ(file.substr(0, c.m_Kept.size()), c.m_Kept);
    // Everything after the kept bytes must be zeros.
    EXPECT_EQ(file.find_first_not_of('\0', c.m_Kept.size()), std::string::npos);
  }
}

TEST_F(Tracker, APeerThatHangsUpOrNobodyListeningLeavesTheCallQuiet) {
  {
    // The peer accepts and closes at once: there is one connection, and the saved answer holds
    // only zeros.
    CTrackerPeer peer(EPeer::CloseAtOnce);
    EXPECT_EQ(Call(peer, TRACKER_APPLIED, TRACKER_OPTION_ON | TRACKER_OPTION_SAVE_ANSWER), std::vector<int32_t>{2});
    EXPECT_EQ(peer.Connections(), 1);
    const std::string file = ReadWholeFile(m_Folder.File(TRACKER_ANSWER_FILE));
    EXPECT_EQ(file.find_first_not_of('\0'), std::string::npos);
  }
  // A port nobody listens on.
  int port = 0;
  {
    // The peer closes when this block ends, which leaves its port with no listener.
    CTrackerPeer gone(EPeer::Silent);
    port = gone.Port();
  }
  BSetTrackerPortForTests(static_cast<uint32_t>(port));
  // A refused connection, an empty server and a null server all make BTrackerSend return 0.
  EXPECT_EQ(BTrackerSend("127.0.0.1", "GET /\n\r", 1), 0);
  EXPECT_EQ(BTrackerSend("", "GET /\n\r", 1), 0);
  EXPECT_EQ(BTrackerSend(nullptr, "GET /\n\r", 1), 0);
}

TEST(TrackerEncoding, BytesThatCouldShapeTheRequestAreEncoded) {
  std::string all;
  // Every byte from 1 to 255 is encoded in one string; each byte's expected form only has to
  // appear somewhere in the output.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  const std::string encoded = BTrackerEncode(all);
  for (int c = 1; c < 256; ++c) {
    // A byte stays plain only if it is printable, not a blank and not one of "&#%+=?"; for example
    // '=' (0x3D) becomes %3D.
    const bool plain = c > 0x20 && c < 127 && !std::strchr("&#%+=?", c);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    const std::string want = plain ? std::string(1, static_cast<char>(c)) : std::string(hex);
    EXPECT_NE(encoded.find(want), std::string::npos) << c;
  }
  // With the length given, an embedded NUL is encoded as %00 instead of ending the input.
  EXPECT_EQ(BTrackerEncode(std::string("a\0b", 3)), "a%00b");
  EXPECT_EQ(BTrackerEncode("user.name-1_x~@host/path:"), "user.name-1_x~@host/path:");
  // An empty email and an empty campaign code both become "Unknown".
  EXPECT_EQ(BTrackerRequestText("/s", "", "1", ""), "GET /s?email=Unknown&id=1&campid=Unknown\n\r");
}
}  // namespace
