/*
 * Tests CSerialPort against a pseudo-terminal whose master end the test holds. It also tests the
 * helpers that turn serial settings into termios flags and COM names into device paths. SetUp
 * makes and unlocks a new master and records its slave path; the tests open that path through
 * CSerialPort and read, write or inspect the settings from the master side. The test clock records
 * sleeps instead of waiting.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "ostrel/system/serialport.h"
#include "platform/os/serial.h"
#include "support/otheruser.h"
#include "support/testclock.h"

namespace {

// A pseudo-terminal stands in for the port: the test holds the master side.
class SerialPort : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the master from becoming the test's controlling terminal. grantpt and
    // unlockpt must succeed before the slave path from ptsname can be opened.
    m_Master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(m_Master, 0);
    ASSERT_EQ(grantpt(m_Master), 0);
    ASSERT_EQ(unlockpt(m_Master), 0);
    m_Device = ptsname(m_Master);
  }
  void TearDown() override { close(m_Master); }

  // Fixes every argument of Open to 19200 baud with stop bits 1.0, leaving only the time-out to
  // vary.
  int OpenPort(CSerialPort& port, uint32_t timeout) {
    return port.Open(m_Device.c_str(), 1, 1, 19200, 1, 0, 0, 0, 1, 0, 1, 8, 0, 1.0, timeout);
  }

  int m_Master = -1;
  std::string m_Device;
  CTestClock m_Clock;
};

TEST_F(SerialPort, BytesGoBothWays) {
  CSerialPort port;
  ASSERT_EQ(OpenPort(port, 5), 1);
  // The test clock shows exactly one 200 ms sleep during Open.
  EXPECT_EQ(m_Clock.Slept(), 200u);  // the line settles once

  char out[] = "ATZ\r";
  EXPECT_EQ(port.Write(out, 4), 1);
  EXPECT_EQ(port.Flush(0, 1), 1);
  char seen[8] = {};
  // The master side reads exactly the four bytes that were written, and nothing more.
  ASSERT_EQ(read(m_Master, seen, sizeof seen), 4);
  EXPECT_EQ(std::string(seen, 4), "ATZ\r");

  ASSERT_EQ(write(m_Master, "OK\r\n", 4), 4);
  char in[4] = {};
  EXPECT_EQ(port.Read(in, 4), 1);
  EXPECT_EQ(std::string(in, 4), "OK\r\n");
  // Raw: nothing was echoed back to the other side.
  EXPECT_EQ(fcntl(m_Master, F_SETFL, O_NONBLOCK), 0);
  // The master is non-blocking now, so an empty line gives -1 here instead of hanging the test.
  EXPECT_EQ(read(m_Master, seen, sizeof seen), -1);

  // Fewer bytes than asked for within the time-out is a failure.
  ASSERT_EQ(write(m_Master, "ab", 2), 2);
  // Only two of the four bytes arrive within the time-out of 5, so Read fails. A zero-length read
  // succeeds, and null buffers fail in both directions.
  EXPECT_EQ(port.Read(in, 4), 0);
  EXPECT_EQ(port.Read(in, 0), 1);
  EXPECT_EQ(port.Read(nullptr, 4), 0);
  EXPECT_EQ(port.Write(nullptr, 4), 0);
  EXPECT_EQ(port.Flush(0, 0), 1);
  // Closing twice answers 1 both times.
  EXPECT_EQ(port.Close(), 1);
  EXPECT_EQ(port.Close(), 1);
}

TEST_F(SerialPort, SettingsReachThePort) {
  struct SCase {
    double stopBits;
    uint32_t parity;
    tcflag_t flags;
  } cases[] = {{1.5, 2, CSTOPB}, {2.0, 0, CSTOPB}, {1.0, 1, 0}, {0.0, 9, 0}};
  // Stop bits 1.5 and 2.0 must set CSTOPB, while 1.0 and 0.0 leave it clear. Open must succeed
  // even for parity 9.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.stopBits);
    CSerialPort port;
    ASSERT_EQ(port.Open(m_Device.c_str(), 1, 0, 4800, 1, 1, 0, 0, 0, 0, 0, 8, c.parity, c.stopBits, 0), 1);
    // A pseudo-terminal's master reports the settings of its port. It keeps eight bits and no
    // parity whatever it is told (and may refuse other sizes); the settings table covers those.
    termios t{};
    ASSERT_EQ(tcgetattr(m_Master, &t), 0);
    // Only the stop bit and the output speed are checked, because the pseudo-terminal keeps eight
    // bits and no parity whatever it is told.
    EXPECT_EQ(t.c_cflag & CSTOPB, c.flags);
    EXPECT_EQ(cfgetospeed(&t), B4800);
  }
}

// On a port that was never opened, Read, Write and Flush fail but Close succeeds. Open fails for a
// missing path, for a null path and for /dev/null, which is not a terminal.
TEST_F(SerialPort, NothingWorksWithoutAPort) {
  CSerialPort port;
  char buf[4];
  EXPECT_EQ(port.Read(buf, 0), 0);
  EXPECT_EQ(port.Write(buf, 4), 0);
  EXPECT_EQ(port.Flush(0, 0), 0);
  EXPECT_EQ(port.Close(), 1);
  EXPECT_EQ(port.Open("/nonexistent/ttyS9", 1, 1, 9600, 1, 0, 0, 0, 0, 0, 0, 8, 0, 1.0, 0), 0);
  EXPECT_EQ(port.Open(nullptr, 1, 1, 9600, 1, 0, 0, 0, 0, 0, 0, 8, 0, 1.0, 0), 0);
  // Not a terminal.
  EXPECT_EQ(port.Open("/dev/null", 1, 1, 9600, 1, 0, 0, 0, 0, 0, 0, 8, 0, 1.0, 0), 0);
}

// Root opens an exclusive terminal all the same: the port is the other user's, opened as him.
TEST_F(SerialPort, ThePortIsNotShared) {
  // Under root, the slave is handed to kOtherUser so that the opens made as that user are allowed
  // and the exclusive open is tested as a normal user.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(m_Device.c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
  }
  AsUnprivilegedUser([&] {
    CSerialPort a, b;
    ASSERT_EQ(OpenPort(a, 0), 1);
    // A second open of the same port fails while the first is open, and succeeds once the first is
    // closed.
    EXPECT_EQ(OpenPort(b, 0), 0);
    EXPECT_EQ(a.Close(), 1);
    EXPECT_EQ(OpenPort(b, 0), 1);
  });
}

// Rows traced: 9700 becomes B9600, 115000 becomes B115200, 3000000 is capped at B1000000 and 0
// becomes B50. Data sizes 9 and 0 fall back to CS8. Parity 1 is odd with INPCK, 2 is even, 3 adds
// CMSPAR with PARODD, 4 is CMSPAR without PARODD, and 5 is none.
TEST(SerialSettings, MapOntoTheNearestTerminalSettings) {
  struct SCase {
    SSerialSettings s;
    tcflag_t set;
    tcflag_t clear;
    tcflag_t iset;
    speed_t speed;
  } cases[] = {
      {{9600, 0, 0, 0, 0, 8, 0, 0}, CS8, PARENB | CSTOPB | CRTSCTS, 0, B9600},
      {{9700, 1, 0, 0, 0, 7, 1, 0}, CS7 | PARENB | PARODD, CMSPAR, INPCK, B9600},
      {{110, 0, 1, 0, 0, 6, 2, 1}, CS6 | PARENB | CSTOPB | CRTSCTS, PARODD | CMSPAR, 0, B110},
      {{115000, 0, 0, 0, 0, 5, 3, 0}, CS5 | PARENB | PARODD | CMSPAR, 0, 0, B115200},
      {{3000000, 0, 0, 0, 0, 9, 4, 0}, CS8 | PARENB | CMSPAR, PARODD, 0, B1000000},
      {{0, 0, 0, 0, 0, 0, 5, 0}, CS8, PARENB, 0, B50},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.s.baudRate);
    termios t{};
    // The start state has echo, canonical mode and CR-to-NL mapping on. Every case must clear all
    // three, leaving the line raw.
    t.c_lflag = ECHO | ICANON;
    t.c_iflag = ICRNL;
    PlatformSerialApply(t, c.s);
    // The size is compared as a masked field because CS5 has no bits of its own. The other wanted
    // bits are then checked one by one.
    EXPECT_EQ(t.c_cflag & CSIZE, c.set & CSIZE);
    EXPECT_EQ(t.c_cflag & (c.set & ~CSIZE), c.set & ~CSIZE);
    EXPECT_EQ(t.c_cflag & c.clear, 0u);
    EXPECT_EQ(t.c_iflag & INPCK, c.iset);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(t.c_iflag & ICRNL, 0u);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
  }
}

// "COMn" in any case gives /dev/ttyS(n-1). COM0, trailing text and other names pass through
// unchanged, and an empty name stays empty.
TEST(SerialSettings, ComPortsNameTheSerialDevices) {
  struct SCase {
    const char* port;
    const char* device;
  } cases[] = {
      {"COM1", "/dev/ttyS0"}, {"com12", "/dev/ttyS11"},   {"COM0", "COM0"},     {"COM1x", "COM1x"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"", ""},
  };
  for (const SCase& c : cases) {
    char out[64];
    PlatformSerialDeviceName(c.port, out, sizeof out);
    EXPECT_STREQ(out, c.device) << c.port;
  }
}

}  // namespace
