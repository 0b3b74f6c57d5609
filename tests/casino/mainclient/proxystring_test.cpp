// The proxy text of the command line and of the connection check: five settings of four values,
// each cleared as far as its values are missing.
#include <gtest/gtest.h>

#include <string>

#include "casino/mainclient/mainclient.h"

namespace {

struct SExpect {
  int32_t m_Use;
  int32_t m_Flag;
  const char* m_Host;
  int32_t m_Port;
};

void ExpectSetting(const TProxySetting& s, const SExpect& e, const char* which) {
  EXPECT_EQ(s.m_Use, e.m_Use) << which;
  EXPECT_EQ(s.m_Flag, e.m_Flag) << which;
  EXPECT_EQ(s.m_Host, e.m_Host) << which;
  EXPECT_EQ(s.m_Port, e.m_Port) << which;
}

struct SProxyRow {
  const char* m_Text;
  SExpect m_Server;
  SExpect m_Chat;
};

constexpr SExpect kNone{0, 0, "", 0};

TEST(ProxyString, EachMissingValueClearsThoseBeforeIt) {
  const SProxyRow rows[] = {
      // Server proxy complete; the chat proxy's single value is cleared for its missing second.
      {"([ServerProxy=1,0,gate.example,8080;ChatProxy=0;])", {1, 0, "gate.example", 8080}, kNone},
      {"([ChatProxy=1,1,tls.example,443;])", kNone, {1, 1, "tls.example", 443}},
      {"([ServerProxy=1;])", kNone, kNone},
      {"([ServerProxy=1,1;])", kNone, kNone},
      {"([ServerProxy=1,1,gate.example;])", kNone, kNone},
      // The flags are read even when the setting is not used.
      {"([ServerProxy=0,1,gate.example,3128;])", {0, 1, "gate.example", 3128}, kNone},
      {"([ServerProxy=12ab,7,h,80x;])", {12, 7, "h", 80}, kNone},
      {"([ServerProxy=ab,1,h,80;])", kNone, kNone},
      {"([ServerProxy=1,ab,h,80;])", {0, 0, "h", 80}, kNone},
      {"([ServerProxy=1,1,h,port;])", kNone, kNone},
      // An empty host is a host.
      {"([ServerProxy=1,0,,8080;])", {1, 0, "", 8080}, kNone},
      {"([ServerProxy=-1,-2,h,-3;])", {-1, -2, "h", -3}, kNone},
      // Brackets missing, reversed, or an empty body: nothing.
      {"ServerProxy=1,0,h,80;", kNone, kNone},
      {"([ServerProxy=1,0,h,80;", kNone, kNone},
      {"ServerProxy=1,0,h,80;])", kNone, kNone},
      {"])ServerProxy=1,0,h,80;([", kNone, kNone},
      {"([])", kNone, kNone},
      {"", kNone, kNone},
      {"([ServerProxyX=1,0,h,80;ServerProxy=;])", kNone, kNone},
      // More than four values: the fifth is not read.
      {"([ServerProxy=1,0,h,80,99;])", {1, 0, "h", 80}, kNone},
      // Nothing is read past the body.
      {"([ServerProxy=1,0,h])8080;", kNone, kNone},
      {"([ChatProxy=1,0,c,81])([ServerProxy=1,0,h,80;])", kNone, {1, 0, "c", 81}},
  };
  for (const SProxyRow& row : rows) {
    SCOPED_TRACE(row.m_Text);
    TProxySetting settings[PROXY_KINDS];
    ParseProxySettings(row.m_Text, settings);
    ExpectSetting(settings[PROXY_SERVER], row.m_Server, "server");
    ExpectSetting(settings[PROXY_CHAT], row.m_Chat, "chat");
  }
}

TEST(ProxyString, TheFiveSettingsByTheirNames) {
  TProxySetting settings[PROXY_KINDS];
  ParseProxySettings(
      "([ClickOnOKWhenLogin=1;CpProxy=1,0,cp,5;CashierProxy=1,1,cash,4;UpProxy=1,0,up,3;ChatProxy=1,1,chat,2;"
      "ServerProxy=1,0,srv,1;])",
      settings);
  const char* hosts[] = {"srv", "chat", "up", "cash", "cp"};
  for (int32_t kind = 0; kind < PROXY_KINDS; ++kind) {
    EXPECT_EQ(settings[kind].m_Use, 1) << kind;
    EXPECT_EQ(settings[kind].m_Host, hosts[kind]) << kind;
    EXPECT_EQ(settings[kind].m_Port, kind + 1) << kind;
  }
}

// A setting the text does not name keeps what it had; the client's parse is the same reader.
TEST(ProxyString, ASettingWithoutItsUseFlagIsLeftAsItWas) {
  TProxySetting settings[PROXY_KINDS];
  ParseProxySettings("([UpProxy=1,1,up.example,3128;])", settings);
  ParseProxySettings("([ServerProxy=1,0,gate,1;])", settings);
  ParseProxySettings(nullptr, settings);
  EXPECT_EQ(settings[PROXY_UP].m_Host, "up.example");
  EXPECT_EQ(settings[PROXY_SERVER].m_Host, "gate");

  CMainClient client;
  client.ParseProxyString("([CpProxy=1,0,cp.example,8000;])");
  EXPECT_EQ(client.GetProxy(PROXY_CP).m_Host, "cp.example");
  EXPECT_EQ(client.GetProxy(PROXY_CP).m_Port, 8000);
  EXPECT_EQ(client.GetProxyText(), "");
}

TEST(ProxyString, AHostOfAnyLengthAndSixtyFourKilobytes) {
  const std::string host(70000, 'h');
  TProxySetting settings[PROXY_KINDS];
  ParseProxySettings(("([ServerProxy=1,0," + host + ",80;])").c_str(), settings);
  EXPECT_EQ(settings[PROXY_SERVER].m_Host, host);
  std::string body = "([";
  while (body.size() < 65536) body += "Other=1,2,3,4;";
  body += "ChatProxy=1,1,c,9;])";
  TProxySetting more[PROXY_KINDS];
  ParseProxySettings(body.c_str(), more);
  EXPECT_EQ(more[PROXY_CHAT].m_Port, 9);
  EXPECT_EQ(more[PROXY_SERVER].m_Use, 0);
}

}  // namespace
