// State 9: the user agreement on the way to the lobby. Without its window in the main script the
// state goes on to the chat; with the shipped script and agreement the player's answer decides,
// and an agreement that cannot be made or shown (its file, the common script, a broken window) is
// told and ends the program.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "casino/lobby/licensdlg.h"
#include "casino/mainclient/clientstates.h"
#include "mainclientfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/testpaths.h"

namespace {

constexpr int32_t kNotice = 16, kNoticeCaption = 14, kNoticeText = 12, kNoticeOk = 15;

class AgreementState : public CMainClientTest {
 protected:
  // The staged main script in place of the test one.
  void UseShippedScript() {
    m_Folder.Write("xrs/mc_main.xrs", ReadWholeFile(std::string(VorrinDistDir()) + "/xrs/mc_main.xrs"));
  }
  // A real-money client in the agreement state.
  void AtTheAgreement() {
    ASSERT_EQ(StartWithServer(), 1);
    m_pClient->m_nState = MC_AGREEMENT;
  }
  // The states the frames pass through; -1 last when Ticker ended the loop.
  std::vector<int32_t> Road(int32_t limit) {
    std::vector<int32_t> road{m_pClient->m_nState};
    for (int32_t n = 0; n < limit && road.back() == MC_AGREEMENT; ++n) {
      const int32_t more = Frame();
      if (road.back() != m_pClient->m_nState) road.push_back(m_pClient->m_nState);
      if (!more) road.push_back(-1);
    }
    return road;
  }
};

TEST_F(AgreementState, WithoutTheAgreementsWindowTheChatFollows) {
  ASSERT_NO_FATAL_FAILURE(AtTheAgreement());
  EXPECT_EQ(Road(3), (std::vector<int32_t>{MC_AGREEMENT, MC_CHATSTART}));
  EXPECT_FALSE(IsSectionShown(IDD_LICENSE));
}

TEST_F(AgreementState, TheShippedAgreementAcceptedLeadsToTheChatAndDeclinedToTheEnd) {
  UseShippedScript();
  for (const auto& [answer, next] : {std::pair{LICENSE_ACCEPTED, MC_CHATSTART}, std::pair{LICENSE_DECLINED, MC_USERQUIT}}) {
    SCOPED_TRACE(answer);
    if (!m_pClient) { ASSERT_NO_FATAL_FAILURE(AtTheAgreement()); }
    m_pClient->m_nState = MC_AGREEMENT;
    bool shown = false;
    CAutopilot pilot(300);
    pilot.Do(IDD_LICENSE, [&](CDialog&) { shown = true; }, "look")
        .Press(IDD_LICENSE, answer);
    EXPECT_EQ(Road(3), (std::vector<int32_t>{MC_AGREEMENT, next}));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(IsSectionShown(IDD_LICENSE));
    // Accepted once, the agreement does not show again: the second row's decline is the
    // answer of a changed text.
    if (answer == LICENSE_ACCEPTED) m_Folder.Write("xrs/licens.xrs", "An agreement\\nthat changed.\n");
  }
}

// ---- an agreement that raises while it is made or shown ----

// The file edited: from replaced by to; from null: the file removed.
struct SRaiseRow {
  const char* m_What;
  const char* m_File;
  const char* m_From;
  const char* m_To;
  bool m_BeforeStart;  // the main script is read at the start; the common script when the window is made
};

void PrintTo(const SRaiseRow& row, std::ostream* out) { *out << row.m_What; }

class AgreementRaise : public AgreementState, public ::testing::WithParamInterface<SRaiseRow> {
 protected:
  void Break() {
    const SRaiseRow& row = GetParam();
    if (!row.m_From) return m_Folder.Remove(row.m_File);
    std::string text = ReadWholeFile(m_Folder.File(row.m_File));
    const size_t at = text.find(row.m_From);
    ASSERT_NE(at, std::string::npos) << row.m_From;
    text.replace(at, std::string(row.m_From).size(), row.m_To);
    m_Folder.Write(row.m_File, text);
  }
};

TEST_P(AgreementRaise, IsToldAsAnAgreementThatCannotBeMadeAndEndsTheProgram) {
  UseShippedScript();
  if (GetParam().m_BeforeStart) {
    ASSERT_NO_FATAL_FAILURE(Break());
  }
  ASSERT_NO_FATAL_FAILURE(AtTheAgreement());
  if (!GetParam().m_BeforeStart) {
    ASSERT_NO_FATAL_FAILURE(Break());
  }
  std::string caption, text;
  CAutopilot pilot(300);
  pilot.Do(kNotice, [&](CDialog&) {
         caption = ControlText(kNotice, kNoticeCaption);
         text = ControlText(kNotice, kNoticeText);
       }, "read")
      .Press(kNotice, kNoticeOk);
  EXPECT_EQ(Road(3), (std::vector<int32_t>{MC_AGREEMENT, MC_USERQUIT}));
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, "Could not create CLicensDlg");
  EXPECT_FALSE(IsSectionShown(IDD_LICENSE));
  EXPECT_FALSE(IsSectionShown(kNotice));
  EXPECT_EQ(Frame(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AgreementRaise,
    ::testing::Values(
        SRaiseRow{"the agreement's file gone", "xrs/licens.xrs", nullptr, nullptr, false},
        SRaiseRow{"the common script gone", "xrs/common.xrs", nullptr, nullptr, false},
        SRaiseRow{"the common script names no application", "xrs/common.xrs",
                  "    IDS_APPLICATION_NAME = 10001, \"Vorrin Casino\"\n", "", false},
        SRaiseRow{"the window without its text box", "xrs/mc_main.xrs", "{ = MultiEdit, IDC_LICENSE_TEXT",
                  "{ = MultiEdit, 4069", true},
        SRaiseRow{"the window with a control of no known kind", "xrs/mc_main.xrs",
                  "{ = MultiEdit, IDC_LICENSE_TEXT", "{ = NoSuchControl, IDC_LICENSE_TEXT", true}),
    [](const ::testing::TestParamInfo<SRaiseRow>& info) { return "Row" + std::to_string(info.index); });

}  // namespace
