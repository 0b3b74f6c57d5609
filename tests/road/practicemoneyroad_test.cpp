// The for-fun lobby's cashier button: the practice money dialog of the shipped script says in its
// own message line why an amount is not added (none, not written as an amount in cents, not above
// 0, above the maximum), keeps itself open for another try, and adds a good amount to the balance;
// the player database holds that amount, to the cent, and nothing finer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/account/forfuncashier.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/graphics/textfit.h"
#include "support/readonlyfile.h"
#include "forfunlobby.h"
#include "roadfixture.h"

namespace {

class PracticeMoneyRoad : public CRoadTest {};

TEST_F(PracticeMoneyRoad, EveryRefusedAmountSaysWhyAndAGoodOneIsAdded) {
  struct SRow {
    const char* m_Typed;
    const char* m_Reason;
  };
  const std::vector<SRow> rows = {
      {"", "Please type how much you would like, such as 500."},
      {"abc-1.5", "Please type the amount in digits, with a point before the cents, such as 250.50."},
      {"1,000,000", "Please type the amount in digits, with a point before the cents, such as 250.50."},
      // Nothing finer than a cent reaches the balance.
      {"0.005", "Please type the amount in digits, with a point before the cents, such as 250.50."},
      {"12.345", "Please type the amount in digits, with a point before the cents, such as 250.50."},
      {"-500", "The amount must be more than 0."},
      {"0.00", "The amount must be more than 0."},
      {"1000000", "You can add at most $10000.00 at a time."},
      {"99999999999999", "You can add at most $10000.00 at a time."},
  };
  std::vector<std::string> reasons;
  std::string balance;
  ToTheForFunLobby(Pilot());
  Pilot().Click(IDD_LOBBY, IDC_LOBBY_CASHIER);
  for (const SRow& row : rows) {
    Pilot()
        .Do(IDD_FORFUN_AMOUNT,
            [](CDialog&) {
              if (CControlBase* line = SectionControl(IDD_FORFUN_AMOUNT, IDC_FORFUN_MESSAGE)) line->SetText("");
            },
            "empty the message line of")
        .Type(IDD_FORFUN_AMOUNT, IDC_FORFUN_AMOUNT, row.m_Typed)
        .Click(IDD_FORFUN_AMOUNT, IDC_FORFUN_CREDIT)
        .When([] { return !ControlText(IDD_FORFUN_AMOUNT, IDC_FORFUN_MESSAGE).empty(); },
              [&] { reasons.push_back(ControlText(IDD_FORFUN_AMOUNT, IDC_FORFUN_MESSAGE)); },
              std::string("the reason for \"") + row.m_Typed + "\"");
  }
  Pilot()
      .Type(IDD_FORFUN_AMOUNT, IDC_FORFUN_AMOUNT, "250.50")
      .Click(IDD_FORFUN_AMOUNT, IDC_FORFUN_CREDIT)
      .When([] { return !IsSectionShown(IDD_FORFUN_AMOUNT) && ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE) == "$5250.50"; },
            [&] { balance = ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE); }, "the new balance");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  ASSERT_EQ(reasons.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(reasons[i], rows[i].m_Reason) << '"' << rows[i].m_Typed << '"';
  EXPECT_EQ(balance, "$5250.50");
  EXPECT_EQ(VorrinCash().at(0), "5250.5000000000");
  EXPECT_EQ(VorrinCash().at(3), "1") << "the bookings add up";
}

// The player database may not be written: the refusal tells what, why and the file, and the whole
// of it stands in the message line, every line above the Add and Close buttons.
TEST_F(PracticeMoneyRoad, ARefusedWriteIsToldWholeAboveTheButtons) {
  std::unique_ptr<CReadOnlyFile> readOnly;
  std::string told;
  int32_t needed = 0, room = 0, bottom = 0, buttonsTop = 0;
  ToTheForFunLobby(Pilot());
  Pilot()
      .When([] { return true; },
            [&] {
              readOnly = std::make_unique<CReadOnlyFile>(m_Folder.File("c2user.stova"));
              ASSERT_TRUE(readOnly->Made());
            },
            "the player database made read-only")
      .Click(IDD_LOBBY, IDC_LOBBY_CASHIER)
      .Type(IDD_FORFUN_AMOUNT, IDC_FORFUN_AMOUNT, "10")
      .Click(IDD_FORFUN_AMOUNT, IDC_FORFUN_CREDIT)
      .When([] { return !ControlText(IDD_FORFUN_AMOUNT, IDC_FORFUN_MESSAGE).empty(); },
            [&] {
              told = ControlText(IDD_FORFUN_AMOUNT, IDC_FORFUN_MESSAGE);
              CControlBase* line = SectionControl(IDD_FORFUN_AMOUNT, IDC_FORFUN_MESSAGE);
              const CRect r = line->ScreenRect();
              const int32_t width = r.right - r.left + 1;
              // Laid out as the line draws it: a word too long for a line (the path) broken.
              CFont* font = line->GetLook().m_pFont;
              const std::string broken = xBreakLongWords(*font, told.c_str(), width);
              needed = xGuiTextSize(font, broken.c_str(), width, 65535, 0) >> 16;
              room = r.bottom - r.top + 1;
              bottom = r.bottom;
              buttonsTop = std::min(SectionControl(IDD_FORFUN_AMOUNT, IDC_FORFUN_CREDIT)->ScreenRect().top,
                                    SectionControl(IDD_FORFUN_AMOUNT, IDC_FORFUN_CLOSE)->ScreenRect().top);
              readOnly.reset();
            },
            "the refusal")
      .Click(IDD_FORFUN_AMOUNT, IDC_FORFUN_CLOSE);
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  EXPECT_NE(told.find(m_Folder.File("c2user.stova")), std::string::npos) << told;
  EXPECT_GT(needed, 0);
  EXPECT_LE(needed, room) << told;
  EXPECT_LT(bottom, buttonsTop);
}

}  // namespace
