// The installer's main dialog when memory runs out in one of its steps: the step's failure is
// shown to the player as any other, and the installer goes on. The program's allocations go
// through a counter that the test arms to refuse one (refusingallocator.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../maindlg/maindialogfixture.h"
#include "refusingallocator.h"

namespace {
TEST_F(MainDialog, MemoryRunningOutInAStepIsShownAndTheSetupEnds) {
  Make();
  std::vector<std::string> texts;
  auto read = [&](CDialog& d) {
    const char* text = d.GetTextBuffer(MODAL_TEXT, 0);
    texts.push_back(text ? text : "");
  };
  Autopilot().Do(210, read).Press(210, MAIN_OK).Do(210, read).Press(210, MAIN_OK);
  // The start-up step builds the windows: an allocation early in it is refused (one that is not a
  // font's colour copy, which a text does without).
  ASSERT_EQ(m_pDialog->Ticker(), 1);  // state 1 to 2
  RefuseAllocationAfter(6);
  EXPECT_EQ(m_pDialog->Ticker(), 1);
  RefuseAllocationAfter(-1);
  RunToEnd();
  ASSERT_EQ(texts.size(), 1u) << "one box";
  EXPECT_NE(texts[0].find("memory"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("\nThe setup cannot go on and ends now."), std::string::npos)
      << texts[0];
}
}  // namespace
