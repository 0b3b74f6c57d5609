// The installer's main dialog when memory runs out in one of its steps: the step's failure is
// shown to the player as any other, and the installer goes on. The program's allocations go
// through a counter that the test arms to refuse one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "../maindlg/maindialogfixture.h"

namespace {
// Allocations until one is refused; negative: none is.
long g_RefuseAfter = -1;

void* Allocate(std::size_t size) {
  if (g_RefuseAfter >= 0 && g_RefuseAfter-- == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
TEST_F(MainDialog, MemoryRunningOutInAStepIsShownAndTheSetupEnds) {
  Make();
  std::vector<std::string> texts;
  auto read = [&](CDialog& d) {
    const char* text = d.GetTextBuffer(MODAL_TEXT, 0);
    texts.push_back(text ? text : "");
  };
  Autopilot().Do(210, read).Press(210, MAIN_OK).Do(210, read).Press(210, MAIN_OK);
  // The start-up step builds the windows: an allocation early in it is refused.
  ASSERT_EQ(m_pDialog->Ticker(), 1);  // state 1 to 2
  g_RefuseAfter = 5;
  EXPECT_EQ(m_pDialog->Ticker(), 1);
  g_RefuseAfter = -1;
  RunToEnd();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("memory"), std::string::npos) << texts[0];
  EXPECT_EQ(texts[1], "The setup cannot go on and ends now. Please try again later.");
}
}  // namespace
