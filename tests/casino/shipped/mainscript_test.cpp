// The client's main script, games list and lobby files as the build stages them: every picture,
// font, sound and text the client reads from them is there and loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/info/countrylist.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/sound/milessample.h"
#include "support/runtimefixture.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;
// SetUp changes the working folder, so the two script paths built from VORRIN_TEST_DATA_DIR keep
// working only if that directory is absolute.
const std::string kDist = VORRIN_DIST_DIR;
const std::string kOptionScript = std::string(VORRIN_TEST_DATA_DIR) + "/../../data/xrs/optdef.xrs";
const std::string kCountryScript = std::string(VORRIN_TEST_DATA_DIR) + "/../../data/xrs/countrylist.xrs";

// The script names its files relative to the program folder: the tests run from the install folder.
class ShippedMainScript : public CRuntimeTest {
 protected:
  void SetUp() override {
    CRuntimeTest::SetUp();
    m_Previous = fs::current_path();
    // File names read from the script, such as sample and picture files, resolve against this
    // folder for the rest of the test.
    fs::current_path(kDist);
    ASSERT_EQ(m_Res.Load("xrs/mc_main.xrs"), 1);
  }
  void TearDown() override {
    m_Res.Free();
    fs::current_path(m_Previous);
    CRuntimeTest::TearDown();
  }
  // Value n of a data item as text ("" when absent), read the way the client reads it.
  std::string Data(const char* name, int32_t n = 0) {
    std::string out;
    if (!m_Res.EnterDataChunk()) return out;
    m_Res.FirstItem();
    if (m_Res.FindItem(name)) {
      // The null check comes before the copy because assigning a null pointer to std::string is
      // undefined; a missing value n gives "".
      const char* text = m_Res.GetString(n);
      if (text) out = text;
    }
    m_Res.ExitDataChunk();
    return out;
  }
  // An item that is absent or empty gives -1. strtol reads base 10 up to the first non-digit, so
  // "2000" gives 2000 and text with no leading digits gives 0.
  long Number(const char* name) {
    const std::string text = Data(name);
    return text.empty() ? -1 : std::strtol(text.c_str(), nullptr, 10);
  }
  fs::path m_Previous;
  CResData m_Res;
};

// Each named picture must load from the script; StartScreen is then checked separately for its
// size of 800 by 600.
TEST_F(ShippedMainScript, EveryPictureAndFontLoads) {
  for (const char* name : {"IDB_WINDOWICON", "IDB_FINGER", "IDB_POINTER_ARROW", "IDB_POINTER_BEAM",
                           "IDB_POINTER_HAND", "StartScreen", "BulbOn", "BulbOff", "RealNormal", "RealDisabled",
                           "FunNormal", "FunDisabled", "SmallNormal", "CloseNormal", "CloseDisabled"}) {
    int32_t w = 0, h = 0;
    EXPECT_NE(m_Res.GetBm(name, &w, &h), nullptr) << name;
  }
  int32_t w = 0, h = 0;
  ASSERT_NE(m_Res.GetBm("StartScreen", &w, &h), nullptr);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  for (const char* name : {"Sans12", "Sans13", "SansBold14", "SansBold16", "SansBold20", "SerifBold40"})
    EXPECT_NE(m_Res.GetFont(name), nullptr) << name;
}

// Each string id holds either plain text, which only has to be non-empty, or a file name. A named
// file must exist under the install folder, and samples and music must also load through the sound
// classes, while pictures are only checked as files.
TEST_F(ShippedMainScript, TheStringsNameFilesThatLoad) {
  struct Case {
    int32_t id;
    enum { kPicture, kSample, kMusic, kText } kind;
  };
  const Case cases[] = {{10051, Case::kPicture}, {10511, Case::kPicture}, {10750, Case::kSample},
                        {10752, Case::kSample},  {12065, Case::kSample},  {10751, Case::kMusic},
                        {10800, Case::kText},    {10052, Case::kText},    {10053, Case::kText},
                        {10058, Case::kText},
                        {10090, Case::kText},    {10091, Case::kText},    {10092, Case::kText},
                        {12033, Case::kText},    {12034, Case::kText}};
  for (const Case& c : cases) {
    const char* text = m_Res.GetResString(c.id);
    ASSERT_NE(text, nullptr) << c.id;
    EXPECT_GT(std::strlen(text), 0u) << c.id;
    // Text strings skip the file checks; every other kind needs an existing regular file first.
    if (c.kind == Case::kText) continue;
    EXPECT_TRUE(fs::is_regular_file(text)) << c.id << " " << text;
    if (c.kind == Case::kSample) {
      CMilesSample sample;
      EXPECT_EQ(sample.Load(text), 1) << text;
    } else if (c.kind == Case::kMusic) {
      CMilesMusic music;
      EXPECT_EQ(music.Load(text), 1) << text;
    }
  }
  // STR_MEMBERTYPE is there and empty: this casino's own account dialogs.
  const char* memberType = m_Res.GetResString("STR_MEMBERTYPE", nullptr);
  ASSERT_NE(memberType, nullptr);
  EXPECT_STREQ(memberType, "");
}

// The casino's pages lie under a reserved example domain, so no real site is ever opened; none is
// opened when the player leaves (string 10059 is not there).
TEST_F(ShippedMainScript, TheCasinosPagesLieUnderAReservedDomainAndNoneOpensOnLeaving) {
  for (const int32_t id : {10052, 10053, 13210}) {
    const char* text = m_Res.GetResString(id);
    ASSERT_NE(text, nullptr) << id;
    const std::string address = text;
    const std::string scheme = "https://";
    ASSERT_EQ(address.rfind(scheme, 0), 0u) << address;
    const std::string host = address.substr(scheme.size(), address.find_first_of("/?:", scheme.size()) - scheme.size());
    const std::string domain = ".example";
    // The strict size test means a host that is only ".example" fails.
    EXPECT_TRUE(host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0)
        << id << " " << host;
  }
  // The one-argument GetResString gives null for an absent id, which the loop above also treats as
  // failure.
  EXPECT_EQ(m_Res.GetResString(10059), nullptr);
}

// The two loop samples are file names held in data items and loaded relative to the install
// folder.
TEST_F(ShippedMainScript, TheLoopSamplesLoadAndThePlayerIconSheetFitsItsCells) {
  for (const char* item : {"LC_SFX", "MENU_SFX"}) {
    const std::string file = Data(item);
    ASSERT_FALSE(file.empty()) << item;
    CMilesSample sample;
    EXPECT_EQ(sample.Load(file.c_str()), 1) << item << " " << file;
  }
  // Missing items read as -1 and fail the positive checks below. widest is the largest of the
  // three per-row counts.
  const long width = Number("PLAYERICONS_WIDTH"), height = Number("PLAYERICONS_HEIGHT");
  const long rows[] = {Number("PLAYERICONS_MALE"), Number("PLAYERICONS_FEMALE"), Number("PLAYERICONS_OTHER")};
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  long widest = 0;
  for (long n : rows) {
    ASSERT_GT(n, 0);
    widest = std::max(widest, n);
  }
  CResData sheet;
  // A one-bitmap script is built in memory around the file that string 10511 names, so the whole
  // sheet's size can be read with GetBm.
  const std::string text = std::string("{ = Bitmaps\n Sheet = ") + m_Res.GetResString(10511) + ", 0, 0, -1, -1\n}\n";
  ASSERT_EQ(sheet.Import(text.c_str()), 1);
  int32_t w = 0, h = 0;
  ASSERT_NE(sheet.GetBm("Sheet", &w, &h), nullptr);
  // Each cell takes its size plus one pixel, with one more pixel at the end. For example, cells 40
  // wide with a widest row of 5 give 5 * 41 + 1 = 206; the height uses the three rows the same
  // way.
  EXPECT_EQ(w, widest * (width + 1) + 1);
  EXPECT_EQ(h, 3 * (height + 1) + 1);
}

TEST_F(ShippedMainScript, TheDataItemsOfTheStartAreThere) {
  struct Case {
    const char* item;
    const char* value;  // null: any number
  };
  const Case cases[] = {{"NETWORKMAXTIMEOUT", "2000"}, {"MAXCREATETICKS", "6000"}, {"INFODESK_NUMLINES", nullptr},
                        {"INFODESK_LINESPACE", nullptr}, {"SOUND", "1"}, {"JUKEBOXINLAUNCHER", "1"},
                        {"MUSICATSPEECH", "1"}, {"QUICKGAMESTART", "0"}, {"JOINTABLE_TYPE", "1"},
                        {"COLLECTSYSINFO", "0"}, {"UPDATEDELAYFROMWEBCASHIER", nullptr},
                        {"PREEXITWAIT_TIMEOUT", nullptr}, {"USECINAPPENDIX", "0"}};
  // A case with a null value only needs a positive leading number; the others must match their
  // text exactly.
  for (const Case& c : cases) {
    const std::string value = Data(c.item);
    ASSERT_FALSE(value.empty()) << c.item;
    if (c.value) EXPECT_EQ(value, c.value) << c.item;
    else EXPECT_GT(std::strtol(value.c_str(), nullptr, 10), 0) << c.item;
  }
  // Each light list of the start screen is there, and switches only controls the script defines.
  const long animators = Number("CONTROLANIMATORS");
  ASSERT_GE(animators, 2);
  for (long n = 0; n < animators; ++n) {
    const std::string list = Data(("CONTROLANIMATOR_" + std::to_string(n)).c_str());
    ASSERT_FALSE(list.empty()) << n;
    // Data leaves the data chunk again, so it is re-entered here to search for the list's chunk.
    ASSERT_TRUE(m_Res.EnterDataChunk());
    m_Res.FirstItem();
    ASSERT_TRUE(m_Res.FindItem("{", list.c_str())) << list;
    int32_t lights = 0;
    // Counting starts from EnterChunk's result, so a chunk with no entries leaves lights at 0 and
    // fails the check below.
    for (int32_t more = m_Res.EnterChunk(); more; more = m_Res.NextItem(0)) {
      const char* control = m_Res.GetString(0);
      int32_t id = 0;
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(m_Res.GetResId(control, &id), 1) << control;
      ++lights;
    }
    m_Res.ExitChunk();
    m_Res.ExitDataChunk();
    EXPECT_GT(lights, 0) << list;
  }
}

// Every name the option script defines for ids 420000 through 420999 must map to that same id in
// both directions in the main script. found must be positive, so an empty range also fails.
TEST_F(ShippedMainScript, TheOptionDefinesAreThoseOfTheOptionScript) {
  CResData options;
  ASSERT_EQ(options.Load(kOptionScript.c_str()), 1);
  ASSERT_GT(options.NumDefines(), 0);
  int32_t found = 0;
  for (int32_t id = 420000; id < 421000; ++id) {
    const char* name = options.GetResName(id);
    if (!name) continue;
    ++found;
    int32_t ours = 0;
    EXPECT_EQ(m_Res.GetResId(name, &ours), 1) << name;
    EXPECT_EQ(ours, id) << name;
    ASSERT_NE(m_Res.GetResName(id), nullptr) << id;
    EXPECT_STREQ(m_Res.GetResName(id), name) << id;
  }
  EXPECT_GT(found, 0);
}

// Both loads go through the same static CCountryList, so the names from the standalone script are
// copied out in order first. They are then compared position by position with what the main script
// loads.
TEST_F(ShippedMainScript, TheCountryListIsJoinedWhole) {
  CResData countries;
  ASSERT_EQ(countries.Load(kCountryScript.c_str()), 1);
  ASSERT_EQ(CCountryList::LoadFromRes(&countries), 1);
  std::vector<std::string> expected;
  for (int32_t i = 0; i < CCountryList::NumberOfCountries(); ++i) {
    char name[COUNTRY_NAME_SIZE];
    ASSERT_EQ(CCountryList::GetCountryName(i, name), COUNTRY_FOUND);
    expected.push_back(name);
  }
  ASSERT_EQ(CCountryList::LoadFromRes(&m_Res), 1);
  ASSERT_EQ(CCountryList::NumberOfCountries(), static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < CCountryList::NumberOfCountries(); ++i) {
    char name[COUNTRY_NAME_SIZE];
    ASSERT_EQ(CCountryList::GetCountryName(i, name), COUNTRY_FOUND);
    EXPECT_EQ(expected[static_cast<size_t>(i)], name);
  }
}

// ReadGames must return 1. Each module must be found by name, give the same object when found by
// its game id, and name resource and limit files that exist under the install folder.
TEST_F(ShippedMainScript, TheGamesListHoldsTheThreeBlackjackTables) {
  CGames games;
  ASSERT_EQ(games.ReadGames(nullptr, 0), 1);
  struct Case {
    const char* module;
    int32_t id;
    const char* show;
  };
  const Case cases[] = {{"Blackjack", 1020000, "Blackjack"},
                        {"BlackjackSuperSeven", 1021000, "Super Seven Blackjack"},
                        {"BlackjackOneDeck", 1022000, "Single Deck Blackjack"}};
  for (const Case& c : cases) {
    GamestxtCFVModule* game = games.Find(c.module);
    ASSERT_NE(game, nullptr) << c.module;
    EXPECT_EQ(game->GetGameid(), c.id) << c.module;
    EXPECT_STREQ(game->GetShowName(), c.show);
    EXPECT_STREQ(game->GetDllmodule(), "kavo");
    EXPECT_EQ(games.FindByGameId(c.id), game);
    EXPECT_TRUE(fs::is_regular_file(game->GetRespath())) << game->GetRespath();
    EXPECT_TRUE(fs::is_regular_file(game->GetLimitpath())) << game->GetLimitpath();
  }
}
}  // namespace
