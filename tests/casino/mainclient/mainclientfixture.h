// The fixture of the main client object's tests: the client's program folder (casinotest.h) with
// the pictures and sounds that the test main script names under pictures/test/ and sounds/test/,
// the application started, and the client made as the program makes it. The loop runs as `main`
// runs it: one xHandler pass, then one Ticker.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientmain.h"
#include "casino/startup/commandline.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/frameloop.h"
#include "platform/sound/soundfile.h"
#include "support/bmpfile.h"
#include "support/casinotest.h"

// A 16-bit mono wave of ms milliseconds at 22050 Hz; the level tells waves of one length apart.
inline std::string TestWave(uint32_t ms, int16_t level) {
  std::string pcm(static_cast<size_t>(22050) * ms / 1000 * 2, '\0');
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    pcm[i] = static_cast<char>(level & 0xFF);
    pcm[i + 1] = static_cast<char>((level >> 8) & 0xFF);
  }
  uint32_t size = 0;
  void* wave = SoundMakeWave(pcm.data(), static_cast<uint32_t>(pcm.size()), 22050, 1, 16, &size);
  std::string out(static_cast<const char*>(wave), size);
  ::operator delete(wave);
  return out;
}

class CMainClientTest : public CCasinoTest {
 protected:
  // The lengths of the test's sounds: the greeting outlasts one slice of the music's wait.
  static constexpr uint32_t kGreetingMs = 3000;
  static constexpr int32_t kIconWidth = 40, kIconHeight = 48, kIconsPerRow = 4;

  void SetUp() override {
    CCasinoTest::SetUp();
    WritePicture("pictures/test/lobbyback.bmp", 800, 600, LobbyColour);
    WritePicture("pictures/test/playericons.bmp", kIconsPerRow * (kIconWidth + 1) + 1, 3 * (kIconHeight + 1) + 1,
                 [](int32_t x, int32_t y) { return TRGBA(uint8_t(x * 3), uint8_t(y * 5), 200); });
    m_Folder.Write("sounds/test/click2.wav", TestWave(60, 100));
    m_Folder.Write("sounds/test/greeting.wav", Greeting());
    m_Folder.Write("sounds/test/start.wav", TestWave(500, 300));
    m_Folder.Write("sounds/test/menu.wav", TestWave(500, 400));
  }
  void TearDown() override {
    DeleteClient();
    CCasinoTest::TearDown();
  }

  // The background's pixel at x, y.
  static TRGBA LobbyColour(int32_t x, int32_t y) { return TRGBA(uint8_t(x), uint8_t(y), uint8_t(x + y)); }
  static std::string Greeting() { return TestWave(kGreetingMs, 200); }

  void WritePicture(const std::string& name, int32_t width, int32_t height,
                    const std::function<TRGBA(int32_t, int32_t)>& colour) {
    m_Folder.Write(name, "");  // makes the folder
    ASSERT_TRUE(WriteBmp24(m_Folder.File(name), width, height, colour));
  }

  // The application started and the client made; null when either failed (a test failure).
  CMainClient* MakeClient() {
    EXPECT_EQ(StartClient(), 1);
    m_pClient = CreateMainClient();
    EXPECT_NE(m_pClient, nullptr);
    return m_pClient;
  }
  // StartUp without a command line (the start dialog); its result.
  int32_t StartPlain(int32_t startResId = 0, const char* proxy = nullptr) {
    if (!MakeClient()) return -1;
    return m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, proxy, startResId, 0);
  }
  // StartUp as the program makes it for a command line without connection values: the start
  // resource the words name looked up in the main resources. -1 when the words are refused.
  int32_t StartWithWords(const std::vector<std::string>& words) {
    SClientCommandLine line;
    if (!ReadClientCommandLine(words, line) || !MakeClient()) return -1;
    return m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, StartResourceId(line), 0);
  }
  // StartUp with the connection of a command line.
  int32_t StartWithServer(const char* proxy = nullptr) {
    if (!MakeClient()) return -1;
    return m_pClient->StartUp("broker.casino.example", 7000, "chat.casino.example", 7100, "cashier.casino.example",
                              7200, proxy, 0, 0);
  }
  void DeleteClient() {
    delete m_pClient;
    m_pClient = nullptr;
  }

  // One frame as `main` runs it; Ticker's result.
  int32_t Frame() {
    xHandler();
    return m_pClient->Ticker();
  }
  // Frames until Ticker returns 0, until done() holds or until the limit; the frames run.
  int32_t Frames(int32_t limit, const std::function<bool()>& done = nullptr) {
    int32_t n = 0;
    while (n < limit && !(done && done())) {
      ++n;
      if (!Frame()) break;
    }
    return n;
  }

  CMainClient* m_pClient = nullptr;
};
