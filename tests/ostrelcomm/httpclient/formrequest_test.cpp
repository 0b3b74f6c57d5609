// Form requests round-tripped through the Python fault server, which reads the pairs with
// Python's own form decoder and answers with what it read.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ostrelcomm/httpclient/httpformrequest.h"
#include "support/httppeers.h"
#include "support/tempdir.h"
#include "support/tlstrust.h"

TEST(HTTPFormRequest, PairsRoundTripThroughAServer) {
  CFaultServer server;
  ASSERT_TRUE(server.Start());
  CHTTPRequest request;
  // The path after the port is part of the URL given to Connect, but the assertions below rely
  // only on the form body, not on the path.
  const std::string url = "127.0.0.1:" + std::to_string(server.Port()) + "/ignored/path";
  ASSERT_EQ(request.Connect(url.c_str(), 0), 1);
  EXPECT_EQ(request.IsConnected(), 1);
  // The values hold a space, Latin-1 bytes, and the form separators & and =. For them to come back
  // intact, SetValue or SendRequest must encode them for the body.
  request.SetValue("player name", "J\xE9r\xF4me Smith");
  request.SetValue("note", "a&b=c");
  request.SetValue("amount", "10.50 EUR");
  // CalculateRequestLength is read only after all three SetValue calls, so the Content-Length
  // covers every pair. The caller writes the whole head, including the blank line that ends it.
  const std::string head = "POST /form HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                           "Content-Length: " +
                           std::to_string(request.CalculateRequestLength()) + "\r\n\r\n";
  ASSERT_EQ(request.SendRequest(head.c_str()), 1);
  // The server's answer is itself form pairs: a count, and each received name prefixed with
  // "got_". GetValue looks these up next to the request's own pairs.
  EXPECT_STREQ(request.GetValue("count"), "3");
  EXPECT_STREQ(request.GetValue("got_player name"), "J\xE9r\xF4me Smith");
  EXPECT_STREQ(request.GetValue("got_note"), "a&b=c");
  // No field named b arrived, so the & inside "a&b=c" was escaped rather than sent as a separator.
  EXPECT_EQ(request.GetValue("got_b"), nullptr);
  EXPECT_STREQ(request.GetValue("got_amount"), "10.50 EUR");
  EXPECT_STREQ(request.GetValue("note"), "a&b=c");  // the request's own pairs stay first
  const std::string answer(request.GetAnswer(), request.GetAnswerSize());
  // rfind with position 0 matches only at the start, so this checks that the raw answer begins
  // with the status line.
  EXPECT_EQ(answer.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
  request.Disconnect();
  EXPECT_EQ(request.IsConnected(), 0);
}

namespace {

// Turns each pair of hex digits into one byte; for example "41" becomes 'A'. An odd last digit is
// dropped because the loop needs two digits left, and a non-hex pair makes std::stoi throw.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace

// What the server received, read by Python's parse_qs: every name and value arrives whole, whatever
// separators, escapes or bytes it holds, and no field is added or lost.
TEST(HTTPFormRequest, EveryValueArrivesWholeInPythonsParseQs) {
  // Each pair tests one hazard: a separator, a plus that could turn into a space, a stray or bad
  // percent escape, edge blanks, high and control bytes, an empty value, and separators or a
  // non-ASCII byte in the name itself.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"ampersand", "a&b"},
      {"equals", "x=y"},
      {"both", "&next=injected"},
      {"plus", "1+1"},
      {"percent", "100%25 and %zz %"},
      {"blanks", "  two  blanks  "},
      {"bytes", "\xE9\xFF\x80\x01\x7F"},
      {"empty", ""},
      {"name & = + %", "in the name"},
      {"\xC5land", "\xE5"},
  };
  CFaultServer server;
  ASSERT_TRUE(server.Start());
  CHTTPRequest request;
  ASSERT_EQ(request.Connect(("127.0.0.1:" + std::to_string(server.Port())).c_str(), 0), 1);
  for (const auto& [name, value] : pairs) ASSERT_EQ(request.SetValue(name.c_str(), value.c_str()), 1);
  const std::string head = "POST /form HTTP/1.0\r\nContent-Length: " +
                           std::to_string(request.CalculateRequestLength()) + "\r\n\r\n";
  ASSERT_EQ(request.SendRequest(head.c_str()), 1);
  std::map<std::string, std::vector<std::string>> received;
  // Each reported field is a hex name and a hex value split by one space, so no byte of the field
  // can be confused with that separator.
  for (const std::string& line : server.Lines("field ")) {
    const size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    // A vector per name lets a field that arrived twice show up as two entries instead of
    // overwriting the first.
    received[FromHex(line.substr(0, blank))].push_back(FromHex(line.substr(blank + 1)));
  }
  // Equal counts mean no field was split into extra ones or merged away.
  EXPECT_EQ(received.size(), pairs.size());
  for (const auto& [name, value] : pairs) {
    SCOPED_TRACE(name);
    ASSERT_EQ(received[name].size(), 1u);
    EXPECT_EQ(received[name][0], value);
  }
}

TEST(HTTPFormRequest, EncodedSeparatorsInTheAnswerStayInTheirValues) {
  CFaultServer server;
  ASSERT_TRUE(server.Start());
  CHTTPRequest request;
  ASSERT_EQ(request.Connect(("127.0.0.1:" + std::to_string(server.Port())).c_str(), 0), 1);
  request.SetValue("sum", "1+1=2");
  const std::string head = "POST /form HTTP/1.0\r\nContent-Length: " +
                           std::to_string(request.CalculateRequestLength()) + "\r\n\r\n";
  ASSERT_EQ(request.SendRequest(head.c_str()), 1);
  EXPECT_STREQ(request.GetValue("motto"), "cards & chips = fun+games");
  EXPECT_STREQ(request.GetValue("got_sum"), "1+1=2");
  // "chips " would exist only if the answer's encoded & had been taken as a separator.
  EXPECT_EQ(request.GetValue("chips "), nullptr);
}

TEST(HTTPFormRequest, ConnectNeedsAServer) {
  CHTTPRequest request;
  EXPECT_EQ(request.Connect(nullptr, 0), 0);
  EXPECT_EQ(request.Connect("/path/only", 0), 0);
  EXPECT_EQ(request.Connect("127.0.0.1:0", 0), 0);
  // A port that nothing listens on fails just like the malformed targets above.
  EXPECT_EQ(request.Connect(("127.0.0.1:" + std::to_string(FreeLoopbackPort())).c_str(), 0), 0);
  EXPECT_EQ(request.IsConnected(), 0);
  // A failed Connect leaves nothing to send on, so SendRequest reports 0 instead of writing.
  EXPECT_EQ(request.SendRequest("x"), 0);
}

TEST(HTTPFormRequest, EncryptedRequestsGoOverTls) {
  const CTrustTestAuthority trust;
  CNginxPeer nginx;
  ASSERT_TRUE(nginx.Start(true));
  // The file body is form pairs, so GetValue can read table and game from the answer.
  WriteWholeFile(nginx.Www() + "/answer.txt", "table=7&game=blackjack");
  const std::string url = "127.0.0.1:" + std::to_string(nginx.Port()) + "/answer.txt";
  CHTTPRequest request;
  // The second argument selects encryption; 1 makes the request use TLS against the nginx port.
  ASSERT_EQ(request.Connect(url.c_str(), 1), 1);
  ASSERT_EQ(request.SendRequest("GET /answer.txt HTTP/1.0\r\n\r\n"), 1);
  EXPECT_EQ(std::string(request.GetAnswer(), request.GetAnswerSize()).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_STREQ(request.GetValue("table"), "7");
  EXPECT_STREQ(request.GetValue("game"), "blackjack");
  // The same object without encryption speaks plain HTTP, which the TLS port turns away.
  request.DeleteAllValues();
  ASSERT_EQ(request.Connect(url.c_str(), 0), 1);
  ASSERT_EQ(request.SendRequest("GET /answer.txt HTTP/1.0\r\n\r\n"), 1);
  EXPECT_EQ(std::string(request.GetAnswer(), request.GetAnswerSize()).rfind("HTTP/1.1 400 ", 0), 0u);
  EXPECT_EQ(request.GetValue("table"), nullptr);
  const std::vector<std::string> log = nginx.AccessLog();
  // There are exactly two entries in arrival order: the TLS request served with 200, then the
  // plain request rejected with 400.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find(" 200 \"GET /answer.txt HTTP/1.0\""), std::string::npos);
  EXPECT_NE(log[1].find(" 400 "), std::string::npos);
}
