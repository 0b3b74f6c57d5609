// What the client keeps in the registry of the test's folder: the customer number and the
// installed poker clients, with hostile values left as they are.
#include <gtest/gtest.h>

#include <string>

#include "casino/startup/cinappendix.h"
#include "casino/startup/cinregistry.h"
#include "casino/startup/pokerclients.h"
#include "ostrel/system/registry.h"
#include "support/clientfixture.h"

namespace {

// TearDown sets the number back to 0 so each test starts from the same value.
class ClientRegistry : public CClientTest {
 protected:
  void TearDown() override {
    xSetCin(0);
    CClientTest::TearDown();
  }
  // Writes exactly data.size() bytes with the given type, so no ending zero is added unless the
  // data carries one. An ASSERT in this void helper ends only the helper, not the test.
  static void Store(ERegistryRoot root, const std::string& key, const char* name, uint32_t type, const std::string& data) {
    CRegKey k;
    ASSERT_EQ(k.Create(root, key.c_str()), 1);
    ASSERT_EQ(k.SetValue(name, type, data.data(), static_cast<uint32_t>(data.size())), 1);
  }
  // Returns the raw stored bytes, any ending zero included, or "<missing>" when the key or value
  // cannot be read. size goes in as the 1024-byte buffer and comes back as the stored length.
  static std::string Stored(ERegistryRoot root, const std::string& key, const char* name) {
    CRegKey k;
    char data[1024];
    uint32_t size = sizeof data;
    if (!k.Open(root, key.c_str()) || !k.QueryValue(name, nullptr, data, &size)) return "<missing>";
    return std::string(data, size);
  }
};

TEST_F(ClientRegistry, TheCustomerNumberRoundTripsWithAndWithoutAppendix) {
  for (const char* appendix : {static_cast<const char*>(nullptr), "TestCasino"}) {
    SCOPED_TRACE(appendix ? appendix : "no appendix");
    xSetCin(0);
    // Nothing has been written yet, so the first read finds nothing and returns 0.
    EXPECT_EQ(ReadCinFromAppendixKey(appendix), 0);
    xSetCin(-123456);
    ASSERT_EQ(WriteCinToAppendixKey(appendix), 1);
    const std::string key = appendix ? "Software\\Cin\\TestCasino\\" : "Software\\Cin\\";
    // A text with its ending zero, as the old programs read it.
    EXPECT_EQ(Stored(XREG_LOCAL_MACHINE, key, "Cin"), std::string("-123456\0", 8));
    // Cleared before the read so that reading -123456 proves it came from the registry.
    xSetCin(0);
    ASSERT_EQ(ReadCinFromAppendixKey(appendix), 1);
    EXPECT_EQ(xGetCin(), -123456);
  }
  // Each casino keeps its own number.
  xSetCin(77);
  // Written under "Other", so the value under TestCasino stays -123456.
  ASSERT_EQ(WriteCinToAppendixKey("Other"), 1);
  ASSERT_EQ(ReadCinFromAppendixKey("TestCasino"), 1);
  EXPECT_EQ(xGetCin(), -123456);
}

// WriteCinToRegistry and ReadCinFromRegistry take their appendix from xSetCinAppendix. With no
// appendix set the read looks under the plain key and finds nothing, because the write went under
// TestCasino.
TEST_F(ClientRegistry, TheProgramsCallsUseTheAppendixStartUpSet) {
  xSetCinAppendix("TestCasino");
  xSetCin(4242);
  ASSERT_EQ(WriteCinToRegistry(), 1);
  xSetCinAppendix(nullptr);
  xSetCin(0);
  EXPECT_EQ(ReadCinFromRegistry(), 0);
  xSetCinAppendix("TestCasino");
  ASSERT_EQ(ReadCinFromRegistry(), 1);
  EXPECT_EQ(xGetCin(), 4242);
  // Cleared so that later tests start with no appendix.
  xSetCinAppendix(nullptr);
}

TEST_F(ClientRegistry, AHostileCustomerNumberCountsAsMissingAndStaysStored) {
  const struct {
    const char* name;
    uint32_t type;
    std::string data;
  } cases[] = {
      {"301 bytes", XREG_STRING, std::string(300, '1') + '\0'},
      {"a number value", XREG_NUMBER, std::string("\x05\0\0\0", 4)},
      {"empty", XREG_STRING, std::string("\0", 1)},
      {"not a number", XREG_STRING, "12abc"},
      {"past the 32-bit range", XREG_STRING, "2147483648"},
      {"far past it", XREG_STRING, "99999999999999999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store(XREG_LOCAL_MACHINE, "Software\\Cin\\", "Cin", c.type, c.data);
    // Preset to 5: each refused value must leave it at 5, and the stored bytes must stay
    // untouched.
    xSetCin(5);
    EXPECT_EQ(ReadCinFromAppendixKey(nullptr), 0);
    EXPECT_EQ(xGetCin(), 5);
    EXPECT_EQ(Stored(XREG_LOCAL_MACHINE, "Software\\Cin\\", "Cin"), c.data);
  }
  // 300 bytes with the zero still fit; so does the lowest number, without its zero.
  Store(XREG_LOCAL_MACHINE, "Software\\Cin\\", "Cin", XREG_STRING, std::string(296, '0') + "4321" );
  EXPECT_EQ(ReadCinFromAppendixKey(nullptr), 1);
  EXPECT_EQ(xGetCin(), 4321);
  // "-2147483648" is accepted as INT32_MIN, while "2147483648" was refused above.
  Store(XREG_LOCAL_MACHINE, "Software\\Cin\\", "Cin", XREG_STRING, "-2147483648");
  EXPECT_EQ(ReadCinFromAppendixKey(nullptr), 1);
  EXPECT_EQ(xGetCin(), INT32_MIN);
}

TEST_F(ClientRegistry, PokerClientsAreListedInKeyOrder) {
  uint32_t count = 99;
  // count starts at 99 so that the expected 0 proves it is written even when the key is missing.
  EXPECT_EQ(ReadInstalledPokerClients(count), nullptr);
  EXPECT_EQ(count, 0u);

  CRegKey root;
  ASSERT_EQ(root.Create(XREG_CURRENT_USER, POKER_CLIENTS_KEY), 1);
  // An existing but empty key gives a non-null result with count 0, unlike the missing key above.
  auto empty = ReadInstalledPokerClients(count);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(count, 0u);

  // A subkey name of 255 characters, a path of 259 and a name with a trailing zero are all
  // accepted; the zero does not appear in "Table King".
  const std::string longName(255, 'n');
  Store(XREG_CURRENT_USER, std::string(POKER_CLIENTS_KEY) + "B\\", "name", XREG_STRING, std::string("Table King\0", 11));
  Store(XREG_CURRENT_USER, std::string(POKER_CLIENTS_KEY) + "B\\", "path", XREG_STRING, "/opt/king/poker");
  Store(XREG_CURRENT_USER, std::string(POKER_CLIENTS_KEY) + longName + "\\", "name", XREG_STRING, "Long");
  Store(XREG_CURRENT_USER, std::string(POKER_CLIENTS_KEY) + longName + "\\", "path", XREG_STRING, "/opt/long/poker");
  Store(XREG_CURRENT_USER, std::string(POKER_CLIENTS_KEY) + "A\\", "name", XREG_STRING, "Ace Poker");
  Store(XREG_CURRENT_USER, std::string(POKER_CLIENTS_KEY) + "A\\", "path", XREG_STRING, std::string(259, 'p'));
  // Expected order A, B, then the name of 255 'n' characters: the subkeys' name order, not the
  // order in which they were created.
  auto clients = ReadInstalledPokerClients(count);
  ASSERT_NE(clients, nullptr);
  ASSERT_EQ(count, 3u);
  EXPECT_STREQ(clients[0].name, "Ace Poker");
  EXPECT_EQ(std::string(clients[0].path), std::string(259, 'p'));
  EXPECT_STREQ(clients[1].name, "Table King");
  EXPECT_STREQ(clients[1].path, "/opt/king/poker");
  EXPECT_STREQ(clients[2].name, "Long");
}

// A client "A" that can be read plus a client "B" that cannot: one bad entry makes the whole read
// return nullptr with count 0, and the stored value is left as written.
TEST_F(ClientRegistry, OneUnreadableClientMeansNone) {
  const std::string a = std::string(POKER_CLIENTS_KEY) + "A\\";
  const std::string b = std::string(POKER_CLIENTS_KEY) + "B\\";
  Store(XREG_CURRENT_USER, a, "name", XREG_STRING, "Ace");
  Store(XREG_CURRENT_USER, a, "path", XREG_STRING, "/opt/ace");
  const struct {
    const char* name;
    const char* value;
    uint32_t type;
    std::string data;
  } cases[] = {
      {"a path of 261 bytes", "path", XREG_STRING, std::string(260, 'p') + '\0'},
      {"a name of 101 bytes", "name", XREG_STRING, std::string(101, 'n')},
      {"a number for a path", "path", XREG_NUMBER, std::string("\1\0\0\0", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // B is restored to readable values before each case overwrites one of them.
    Store(XREG_CURRENT_USER, b, "name", XREG_STRING, "Bee");
    Store(XREG_CURRENT_USER, b, "path", XREG_STRING, "/opt/bee");
    Store(XREG_CURRENT_USER, b, c.value, c.type, c.data);
    uint32_t count = 99;
    EXPECT_EQ(ReadInstalledPokerClients(count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Stored(XREG_CURRENT_USER, b, c.value), c.data);
  }
  CRegKey bee;
  ASSERT_EQ(bee.Open(XREG_CURRENT_USER, b.c_str()), 1);
  // A client missing its name value also empties the whole list.
  ASSERT_EQ(bee.DeleteValue("name"), 1);
  uint32_t count = 99;
  EXPECT_EQ(ReadInstalledPokerClients(count), nullptr);
}

}  // namespace
