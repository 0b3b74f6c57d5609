/*
 * Prepares the table-widget tests: a 24-bit headless screen of the pictures' size, a working
 * directory in the widgets data folder, and the felt drawn into the persistent layer. The tests
 * then load the widget script as it is or with one passage changed, open the table dialog, read
 * pixels back and capture diagnostics. CloseTable must run before the resources are freed, because
 * the table's controls point into the script's pictures and colours. TearDown closes the table and
 * drops the working directory before the base fixture tears down the screen.
 */
#include "tablewidgets.h"

#include <gtest/gtest.h>

#include "ostrel/screens/screenbase.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/globals.h"
#include "platform/display/headless.h"
#include "support/testpaths.h"

void CTableWidgetTest::SetUp() {
  CWidgetTest::SetUp();
  StartScreen(widgetpictures::kScreenW, widgetpictures::kScreenH, 24);
  // The felt below is loaded by a bare file name, so this must come before the Load call.
  m_pCwd = std::make_unique<CWorkingDir>(WidgetsDir());
  // The felt lies in the persistent layer, so an area given back shows the felt again.
  CScreenBase* screen = glb->m_pCurrentScreen;
  ASSERT_EQ(screen->SetPersistentMode(1), 1);
  ASSERT_EQ(m_Felt.Load("felt.bmp", 0), 1);
  // The bitmap is converted to the screen's format before it is drawn into the persistent layer.
  ASSERT_EQ(screen->MakeScreenFormat(&m_Felt, 0), 1);
  ASSERT_EQ(screen->DrawBitmapPersistent(&m_Felt, 0, 0, 0, 0, -1, -1, 0, 0), 1);
  Settle();
}

void CTableWidgetTest::CloseTable() {
  // The null check lets CloseTable run more than once, as it does when LoadScript and then
  // TearDown both call it.
  if (m_pTable) m_pTable->Destroy();
  m_pTable.reset();
}

void CTableWidgetTest::TearDown() {
  CloseTable();
  m_pCwd.reset();
  CWidgetTest::TearDown();
}

std::string CTableWidgetTest::WidgetsDir() { return std::string(VORRIN_TEST_DATA_DIR) + "/widgets"; }

std::string CTableWidgetTest::WidgetsScript() { return ReadWholeFile(WidgetsDir() + "/widgets.xrs"); }

std::string CTableWidgetTest::ScriptWith(const std::string& from, const std::string& to) {
  std::string text = WidgetsScript();
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // Only the first match is replaced; if there is no match, the test fails but carries on with the
  // unchanged script.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

int32_t CTableWidgetTest::LoadScript(const std::string& text) {
  // The table's controls point into the script's pictures and colours.
  CloseTable();
  // Runs after CloseTable, so that no control is left pointing into freed pictures or colours.
  m_Res.Free();
  return m_Res.Import(text.c_str());
}

void CTableWidgetTest::OpenTable() {
  m_pTable = std::make_unique<CDialog>();
  // Settle afterwards gives the new dialog frames in which to draw.
  ASSERT_EQ(m_pTable->Create(&m_Res, widgetpictures::IDD_TABLE, &Record, 0, nullptr), 1);
  Settle();
}

uint32_t CTableWidgetTest::Seen(int32_t x, int32_t y) { return Display().Pixel(x, y); }

void CTableWidgetTest::Settle() {
  // Runs three frames.
  for (int i = 0; i < 3; ++i) Frame();
}

void CTableWidgetTest::BeginSaying() {
  // BeginSaying and EndSaying must be paired: diagnostics on and stderr captured, then the capture
  // read and diagnostics off.
  xSetDiagnostics(1);
  testing::internal::CaptureStderr();
}

std::string CTableWidgetTest::EndSaying() {
  std::string said = testing::internal::GetCapturedStderr();
  xSetDiagnostics(0);
  return said;
}
