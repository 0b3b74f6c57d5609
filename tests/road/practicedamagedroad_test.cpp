// Play for fun on a practice database damaged between two starts, as the program runs it: the
// first start makes "vorrin" with his practice money, the test damages c2user.stova the ways a disk,
// a crash or another program can, and the second start's "Play for fun" asks over the start screen
// whether to set the file aside. Yes keeps the damaged file beside under a new name and starts anew
// with new practice money; no leaves everything as it was and the start screen open.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/lobbyids.h"
#include "forfunlobby.h"
#include "practicefile.h"
#include "platform/display/headless.h"
#include "road/kit/roaddb.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/pyoracle.h"
#include "support/tableplayer/scriptedplayer.h"
#include "support/tempdir.h"

namespace {
namespace fs = std::filesystem;

constexpr int32_t kStartScreen = 4000;
constexpr int32_t kCloseBox = 1002;

// Each way the file was found damaged; the last two pass SQLite's quick check.
const SDamage kDamages[] = {
    {"CutShort", "cut", ""},
    {"Empty", "empty", ""},
    {"GarbagePages", "garbage", ""},
    {"ForeignUsersPage", "foreign-users-page", ""},
    {"BalanceNotMoney", "sql", "UPDATE users SET cash = 'five thousand';"},
    // Money, but no balance: past what a win could be added to, or below nothing.
    {"BalancePastWins", "sql", "UPDATE users SET cash = '9999999999.00';"},
    {"BalanceNegative", "sql", "UPDATE users SET cash = '-5000.00';"},
};

class PracticeFileRoad : public TPracticeFileRoad<CRoadTest> {
 protected:
  // "Play for fun" on the start screen and the question read once it shows.
  void AskedOnPlayForFun() {
    Pilot()
        .Click(kStartScreen, IDB_FORFUN)
        .When([] { return IsSectionShown(IDD_PRACTICE_DAMAGED); },
              [this] { m_Note = ControlText(IDD_PRACTICE_DAMAGED, IDC_PRACTICE_NOTE); }, "the question");
  }
  std::string Aside() const { return m_Folder.File("c2user.stova.damaged"); }
  const std::vector<std::string>& SystemMessages() { return Display().SystemMessages(); }

  std::string m_Note;
};

class PracticeDamagedRoad : public PracticeFileRoad, public ::testing::WithParamInterface<SDamage> {
 protected:
  void FirstStartThenDamage() { PracticeFileRoad::FirstStartThenDamage(GetParam()); }
};

TEST_P(PracticeDamagedRoad, YesKeepsTheDamagedFileBesideAndStartsAnewWithNewPracticeMoney) {
  ASSERT_NO_FATAL_FAILURE(FirstStartThenDamage());
  AskedOnPlayForFun();
  Pilot().Click(IDD_PRACTICE_DAMAGED, IDC_LOBBY_OK);
  // A new file is a first start: the member form asks for the details again.
  ThroughTheFormToTheLobby(Pilot());
  std::string balance;
  Pilot().Do(IDD_LOBBY, [&](CDialog&) { balance = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE); }, "read the balance of");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);

  EXPECT_NE(m_Note.find("Your practice money cannot be read: the file is damaged."), std::string::npos) << m_Note;
  EXPECT_NE(m_Note.find(fs::canonical(m_Folder.Path()).string() + "/c2user.stova"), std::string::npos) << m_Note;
  EXPECT_NE(m_Note.find("\"c2user.stova.damaged\""), std::string::npos) << m_Note;
  EXPECT_EQ(m_Note.find("install"), std::string::npos) << m_Note;
  ASSERT_TRUE(fs::exists(Aside()));
  EXPECT_EQ(ReadWholeFile(Aside()), m_Damaged) << "the damaged file is kept as it was";
  EXPECT_EQ(CRoadDatabase(Database()).Cash("vorrin"), kFirstPracticeCents);
  EXPECT_EQ(CentsOf(balance.c_str()), kFirstPracticeCents) << balance;
  EXPECT_TRUE(SystemMessages().empty()) << SystemMessages().front();
}

TEST_P(PracticeDamagedRoad, NoLeavesTheFileAsItWasAndTheStartScreenOpen) {
  ASSERT_NO_FATAL_FAILURE(FirstStartThenDamage());
  AskedOnPlayForFun();
  bool startScreenBack = false;
  Pilot()
      .Click(IDD_PRACTICE_DAMAGED, IDC_LOBBY_CANCEL)
      .When([] { return !IsSectionShown(IDD_PRACTICE_DAMAGED) && IsSectionShown(kStartScreen); },
            [&] { startScreenBack = true; }, "the start screen again")
      .Click(kStartScreen, kCloseBox);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_TRUE(startScreenBack);
  EXPECT_EQ(ReadWholeFile(Database()), m_Damaged);
  EXPECT_FALSE(fs::exists(Aside()));
  EXPECT_TRUE(SystemMessages().empty()) << SystemMessages().front();
}

// A file that is sound but cannot be used (here, one a newer version wrote) is no reason to set it
// aside: the player is told why, and the start screen stays.
TEST_F(PracticeFileRoad, AFileOfANewerVersionIsToldAndKept) {
  ASSERT_NO_FATAL_FAILURE(FirstStartThenDamage({"NewerVersion", "sql", "PRAGMA user_version = 99;"}));
  std::string notice;
  bool asked = false;
  Pilot().EachPass([&](int32_t) { asked = asked || IsSectionShown(IDD_PRACTICE_DAMAGED); });
  Pilot()
      .Click(kStartScreen, IDB_FORFUN)
      .When([] { return IsSectionShown(IDD_CLIENTMSG); },
            [&] { notice = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT); }, "the notice")
      .Click(IDD_CLIENTMSG, IDC_CLIENTMSG_OK)
      .When([] { return !IsSectionShown(IDD_CLIENTMSG) && IsSectionShown(kStartScreen); }, [] {}, "the start screen")
      .Click(kStartScreen, kCloseBox);
  EXPECT_EQ(RunMain(), 1);
  EXPECT_FALSE(asked);
  EXPECT_EQ(notice, "Your practice money was saved by a newer version of the casino, which this one cannot read.\n" +
                        fs::canonical(m_Folder.Path()).string() + "/c2user.stova");
  EXPECT_EQ(ReadWholeFile(Database()), m_Damaged);
  EXPECT_TRUE(SystemMessages().empty()) << SystemMessages().front();
}

INSTANTIATE_TEST_SUITE_P(Damages, PracticeDamagedRoad, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<SDamage>& info) { return std::string(info.param.m_Name); });

}  // namespace
