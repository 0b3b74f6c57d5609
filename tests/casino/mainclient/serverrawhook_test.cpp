// The raw texts of the user-process link that the lobby takes: pings and server messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "casino/mainclient/rawservermsg.h"
#include "common/tables/servermsg.h"
#include "infonodefixture.h"
#include "ostrelcomm/packet.h"

namespace {

using namespace std::string_literals;

// Views the string's own bytes, so NULs inside an "s" literal reach the code under test.
const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }
uint32_t Size(const std::string& text) { return static_cast<uint32_t>(text.size()); }

// A framed packet of that type around the payload, as a link hands it to its hook.
std::vector<uint8_t> Framed(const std::string& payload, uint8_t type = PACKET_RAWDATA) {
  // The size field counts header and payload: "Ping\0" is framed with a size of PACKET_HEADER_SIZE
  // plus 5.
  const uint32_t size = PACKET_HEADER_SIZE + Size(payload);
  // Four magic bytes, the type, three zero bytes, then the total size big-endian in bytes eight to
  // eleven.
  std::vector<uint8_t> packet = {'P', 'C', 'K', 'T', type, 0, 0, 0, uint8_t(size >> 24), uint8_t(size >> 16),
                                 uint8_t(size >> 8), uint8_t(size)};
  packet.insert(packet.end(), payload.begin(), payload.end());
  return packet;
}

// "Ping\0" counts as a ping only as the whole text: a missing NUL, an extra NUL or trailing text
// makes it other. "Msg" and "Waitlist" count as soon as the text starts with them, and a leading
// NUL or an empty text is other.
TEST(RawLobbyText, KindsByTheirLeadingText) {
  const std::pair<std::string, ERawLobbyText> rows[] = {
      {"Ping\0"s, RAWTEXT_PING},       {"Ping"s, RAWTEXT_OTHER},        {"Pong\0"s, RAWTEXT_OTHER},
      {"Ping\0\0"s, RAWTEXT_OTHER},    {"Msg"s, RAWTEXT_MESSAGE},       {"Msg\x01" "1"s, RAWTEXT_MESSAGE},
      {"Waitlist"s, RAWTEXT_WAITLIST}, {"Waitlist7\0"s, RAWTEXT_WAITLIST}, {"Ms"s, RAWTEXT_OTHER},
      {"\0Msg"s, RAWTEXT_OTHER},       {""s, RAWTEXT_OTHER},            {"PingPong\0"s, RAWTEXT_OTHER},
  };
  // Streaming the text names the failing row.
  for (const auto& [text, kind] : rows) EXPECT_EQ(ClassifyRawText(Bytes(text), Size(text)), kind) << text;
  // A null pointer is other even with a nonzero length.
  EXPECT_EQ(ClassifyRawText(nullptr, 5), RAWTEXT_OTHER);
}

// One input text with the fields expected in the record after parsing it.
struct MessageRow {
  std::string text;
  uint32_t id;
  const char* title;
  const char* message;
  const char* action;
  uint8_t icon;
};

// Each text is laid out as Msg, then id, title, message, action and one icon byte, each field
// closed by \x01. A field that is not closed leaves that field and every later one at its default.
// An id that is empty, signed or above 4294967295 leaves the preset 7. The stored icon is the byte
// minus one: \x04 gives 3, \x0A gives 9, and \x01 or a missing byte gives 0.
TEST(RawLobbyText, MessageFieldsAndTheirDefaults) {
  const char* kTitle = "Could not extract server message title";
  const char* kMessage = "Could not extract server message message";
  const MessageRow rows[] = {
      {"Msg\x01" "42\x01Hello\x01World\\nagain\x01" "FURL:https://a.example/\x01\x04"s, 42, "Hello", "World\\nagain",
       "FURL:https://a.example/", 3},
      {"Msg\x01" "42\x01T\x01M\x01" "ANONE:\x01"s, 42, "T", "M", "ANONE:", 0},   // no icon byte
      {"Msg\x01" "42\x01T\x01M\x01" "ANONE:"s, 42, "T", "M", "FNONE:", 0},      // action not closed
      {"Msg\x01" "42\x01T\x01M"s, 42, "T", kMessage, "FNONE:", 0},
      {"Msg\x01" "42\x01T"s, 42, kTitle, kMessage, "FNONE:", 0},
      {"Msg\x01" "42"s, 7, kTitle, kMessage, "FNONE:", 0},                      // id not closed: kept
      {"Msg"s, 7, kTitle, kMessage, "FNONE:", 0},
      {"Msg\x01\x01T\x01M\x01" "ANONE:\x01\x02"s, 7, "T", "M", "ANONE:", 1},   // empty id: kept
      {"Msg\x01-\x01T\x01M\x01" "ANONE:\x01\x02"s, 7, "T", "M", "ANONE:", 1},
      {"Msg\x01" + std::string(40, '9') + "\x01T\x01M\x01" "ANONE:\x01\x02", 7, "T", "M", "ANONE:", 1},
      {"Msg\x01" "4294967295\x01T\x01M\x01" "ANONE:\x01\x02"s, 4294967295u, "T", "M", "ANONE:", 1},
      {"Msg\x01" "4294967296\x01T\x01M\x01" "ANONE:\x01\x02"s, 7, "T", "M", "ANONE:", 1},
      {"Msg\x01" "42\x01T\0\x01M\x01" "ANONE:\x01\x02"s, 42, kTitle, kMessage, "FNONE:", 0},  // the NUL ends it
      {"Msg\x01" "42\x01\xE4\xFF\x01\x80\x01" "ANONE:\x01\x0A"s, 42, "\xE4\xFF", "\x80", "ANONE:", 9},
      {"Msg\x01" "42\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"s, 42, "", "", "", 0},
  };
  for (const MessageRow& row : rows) {
    TServerMsg msg;
    // The preset id shows which rows keep the earlier id instead of storing one.
    msg.m_MessageId = 7;
    StoreServerMessage(Bytes(row.text), Size(row.text), msg);
    EXPECT_EQ(msg.m_MessageId, row.id) << row.text;
    EXPECT_STREQ(msg.m_Title, row.title) << row.text;
    EXPECT_STREQ(msg.m_Message, row.message) << row.text;
    EXPECT_STREQ(msg.m_Action, row.action) << row.text;
    EXPECT_EQ(msg.m_Icon, row.icon) << row.text;
    // Both markers are NEW after every parse, whatever fields were read.
    EXPECT_EQ(msg.m_New, SERVERMSG_NEW);
    EXPECT_EQ(msg.m_State, SERVERMSG_NEW);
  }
}

// Each 64 KiB field is cut to its record's size less one byte for the terminator. The icon byte
// after them is still read: \x03 gives 2.
TEST(RawLobbyText, OverLongFieldsAreCutToTheirRecord) {
  const std::string big(64 * 1024, 'x');
  const std::string text = "Msg\x01" "1\x01" + big + "\x01" + big + "\x01" + big + "\x01\x03";
  // Only the payload's bytes exist: a copy on the heap lets a sanitizer see any read past them.
  std::vector<uint8_t> payload(text.begin(), text.end());
  TServerMsg msg;
  StoreServerMessage(payload.data(), Size(text), msg);
  EXPECT_EQ(std::strlen(msg.m_Title), size_t(SERVERMSG_TITLE_SIZE - 1));
  EXPECT_EQ(std::strlen(msg.m_Message), size_t(SERVERMSG_MESSAGE_SIZE - 1));
  EXPECT_EQ(std::strlen(msg.m_Action), size_t(SERVERMSG_ACTION_SIZE - 1));
  EXPECT_EQ(msg.m_Icon, 2);
}

TEST(RawLobbyText, MessagesWaitForTheShownOneToClose) {
  // A new message is refused while the current one is NEW or SHOWN. It is accepted when the state
  // is 0, CLOSED, DONE or ACKNOWLEDGED.
  const std::pair<uint32_t, bool> rows[] = {{0, true},     {SERVERMSG_NEW, false},   {SERVERMSG_SHOWN, false},
                                            {SERVERMSG_CLOSED, true}, {SERVERMSG_DONE, true},
                                            {SERVERMSG_ACKNOWLEDGED, true}};
  for (const auto& [state, accepted] : rows) {
    TServerMsg msg;
    msg.m_State = state;
    EXPECT_EQ(ServerMessageAccepted(msg), accepted) << state;
  }
}

TEST(RawLobbyText, WaitlistOffersNeedATable) {
  // Only tables from 1 to 2147483647 are stored, and the call returns 1 for them. A missing table,
  // 0, an overflow, a sign or a non-digit returns 0.
  const std::pair<std::string, uint32_t> rows[] = {
      {"Waitlist123"s, 123},         {"Waitlist123\0"s, 123},  {"Waitlist2147483647"s, 2147483647u},
      {"Waitlist"s, 0},              {"Waitlist0"s, 0},        {"Waitlist2147483648"s, 0},
      {"Waitlist1099511627776"s, 0}, {"Waitlist-5"s, 0},       {"Waitlistx1"s, 0},
  };
  for (const auto& [text, table] : rows) {
    TServerMsg msg;
    msg.m_State = SERVERMSG_SHOWN;  // an offer does not wait for the message on show
    const int32_t stored = StoreWaitlistOffer(Bytes(text), Size(text), "Seat free", "Join now?", msg);
    EXPECT_EQ(stored, table ? 1 : 0) << text;
    // A refused offer leaves the record as it was: the state stays SHOWN and the action stays
    // empty.
    if (!table) {
      EXPECT_EQ(msg.m_State, SERVERMSG_SHOWN) << text;
      EXPECT_STREQ(msg.m_Action, "") << text;
      continue;
    }
    EXPECT_EQ(msg.m_WaitlistTable, table);
    EXPECT_EQ(msg.m_Kind, SERVERMSG_KIND_WAITLIST);
    EXPECT_EQ(msg.m_Icon, SERVERMSG_ICON_WAITLIST);
    EXPECT_STREQ(msg.m_Title, "Seat free");
    EXPECT_STREQ(msg.m_Message, "Join now?");
    EXPECT_STREQ(msg.m_Action, "WAITLIST:");
    EXPECT_EQ(msg.m_State, SERVERMSG_NEW);
    EXPECT_EQ(msg.m_New, SERVERMSG_NEW);
  }
}

// The hook on the client with its info node beside the fake user process.
class ServerRawHook : public CInfoNodeClientTest {
 protected:
  // The hook writes server messages into this record, so each test starts with a fresh one.
  void SetUp() override {
    CInfoNodeClientTest::SetUp();
    m_pClient->m_pServerMessage = new TServerMsg;
  }
  // The hook's keep for that packet.
  int32_t Hook(const std::vector<uint8_t>& framed) {
    std::vector<uint8_t> packet = framed;
    int32_t keep = -1;
    // The hook returns 1 in every case here. Its keep tells the link whether to keep the packet: 0
    // when the hook took it, 1 when it left it.
    EXPECT_EQ(CMainClient::InfoRawPacketHook(reinterpret_cast<SXPacket*>(packet.data()), nullptr, keep), 1);
    return keep;
  }
  // Serve lets the fake user process receive what the client sent; only the MsgReceived reports
  // are kept.
  std::vector<std::string> Acknowledgements() {
    Serve();
    std::vector<std::string> found;
    for (const std::string& record : m_Fake.Received())
      if (record.find("MsgReceived") != std::string::npos) found.push_back(record);
    return found;
  }
  TServerMsg& Msg() { return *m_pClient->GetServerMessage(); }
};

// Pings are taken only on raw-data packets: the same "Ping\0" framed as CNODEDATA is left.
TEST_F(ServerRawHook, TheLobbysTextsAreTakenAndOthersLeft) {
  EXPECT_EQ(Hook(Framed("Ping\0"s)), 0);
  EXPECT_EQ(Hook(Framed("Pong\0"s)), 1);
  EXPECT_EQ(Hook(Framed("PingPong\0"s)), 1);
  EXPECT_EQ(Hook(Framed("Ping\0"s, PACKET_CNODEDATA)), 1);
  EXPECT_EQ(Hook(Framed("Msg\x01" "5\x01T\x01M\x01" "FNONE:\x01\x01"s)), 0);
  EXPECT_EQ(Msg().m_MessageId, 5u);
  EXPECT_EQ(Msg().m_State, SERVERMSG_NEW);
  // Shown or waiting, a message is not replaced; the packet is still taken.
  for (uint32_t state : {SERVERMSG_NEW, SERVERMSG_SHOWN}) {
    Msg().m_State = state;
    EXPECT_EQ(Hook(Framed("Msg\x01" "6\x01U\x01V\x01" "FNONE:\x01\x01"s)), 0);
    EXPECT_EQ(Msg().m_MessageId, 5u);
    EXPECT_STREQ(Msg().m_Title, "T");
  }
  // A waitlist text without a table is taken, yet the record is not changed: the action stays
  // "FNONE:".
  EXPECT_EQ(Hook(Framed("Waitlist"s)), 0);
  EXPECT_STREQ(Msg().m_Action, "FNONE:");
  // A table above the 32-bit signed range is also taken and not stored.
  EXPECT_EQ(Hook(Framed("Waitlist1099511627776"s)), 0);
  EXPECT_EQ(Hook(Framed("Waitlist123"s)), 0);
  EXPECT_EQ(Msg().m_WaitlistTable, 123u);
  EXPECT_STREQ(Msg().m_Action, "WAITLIST:");
}

// These headers are cut short, have a size of 11, start with the wrong magic, or carry type 9.
// Each is left with keep 1.
TEST_F(ServerRawHook, UnreadablePacketsAreLeftAlone) {
  const std::vector<std::vector<uint8_t>> packets = {
      {}, {'P', 'C', 'K', 'T'}, {'P', 'C', 'K', 'T', 1, 0, 0, 0, 0, 0, 0, 11},
      {'X', 'C', 'K', 'T', 1, 0, 0, 0, 0, 0, 0, 12}, {'P', 'C', 'K', 'T', 9, 0, 0, 0, 0, 0, 0, 12},
  };
  Msg().m_State = SERVERMSG_DONE;
  for (const std::vector<uint8_t>& bytes : packets) {
    std::vector<uint8_t> packet = bytes;
    // resize pads with zeros, so the short rows become a zero-filled header.
    packet.resize(PACKET_HEADER_SIZE);  // the hook reads a header's bytes at least
    int32_t keep = -1;
    EXPECT_EQ(m_pClient->OnInfoRawPacket(reinterpret_cast<SXPacket*>(packet.data()), nullptr, keep), 1);
    EXPECT_EQ(keep, 1);
  }
  EXPECT_EQ(Msg().m_State, SERVERMSG_DONE);  // not reported: nothing readable came
  EXPECT_TRUE(Acknowledgements().empty());
  // A header with an empty payload is read and left with keep 1. Its arrival reports the DONE
  // message, which moves it to ACKNOWLEDGED.
  EXPECT_EQ(Hook(Framed(""s)), 1);  // a bare header is readable
  EXPECT_EQ(Msg().m_State, SERVERMSG_ACKNOWLEDGED);
}

// A DONE message is reported with flag 1 and a CLOSED one with flag 0, as "MsgReceived = id,
// flag".
TEST_F(ServerRawHook, AClosedMessageIsReportedByTheNextPacket) {
  const std::pair<uint32_t, std::string> rows[] = {{SERVERMSG_DONE, "1"}, {SERVERMSG_CLOSED, "0"}};
  uint32_t id = 40;
  for (const auto& [state, done] : rows) {
    Msg().m_MessageId = ++id;
    Msg().m_State = state;
    // The report rides on any readable packet, even one the hook leaves.
    EXPECT_EQ(Hook(Framed("Other\0"s, PACKET_CNODEDATA)), 1);
    EXPECT_EQ(Msg().m_State, SERVERMSG_ACKNOWLEDGED);
    const std::vector<std::string> acks = Acknowledgements();
    ASSERT_FALSE(acks.empty());
    EXPECT_EQ(acks.back(), "MsgReceived = " + std::to_string(id) + ", " + done + "\n");
  }
  // Reported once.
  const size_t before = Acknowledgements().size();
  // A message already ACKNOWLEDGED is not reported again, so the ping adds no report.
  EXPECT_EQ(Hook(Framed("Ping\0"s)), 0);
  EXPECT_EQ(Acknowledgements().size(), before);
}

}  // namespace
