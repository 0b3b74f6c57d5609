/*
 * Test fixtures for the cashier window. Message boxes are captured in a process-wide list once a
 * CBoxRecorder installs Record as the cashier's box function. Staging helpers copy the fixture or
 * shipped window script, the message windows' script, pictures and fonts into a test folder.
 * CCashierScriptTest stages those files and then sets up a CCashierWindow. Tests run server
 * command chunks or the window's own scripts against it, then read back resource ids and slot
 * contents. The recorder member is built before SetUp runs, and the list is cleared after Setup,
 * so boxes raised while setting up are never seen by a test.
 */
#include "scriptfixture.h"

#include <filesystem>

#include "cashiermessagebox.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "support/tables.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

// A function-local static is created on first use, whatever the static initialisation order, and
// it keeps its boxes across tests until someone clears it.
std::vector<SBox>& RecordedBoxes() {
  static std::vector<SBox> boxes;
  return boxes;
}

namespace {
int32_t Record(const char* caption, const char* text) {
  RecordedBoxes().push_back({caption, text});
  // Every recorded box answers 1 to the cashier.
  return 1;
}
}  // namespace

CBoxRecorder::CBoxRecorder() {
  // Each new recorder starts from an empty list, so a fixture sees only its own boxes.
  RecordedBoxes().clear();
  SetCashierMessageBoxFunc(Record);
}

// Resetting the function to null ends the recording; boxes shown after this are not appended.
CBoxRecorder::~CBoxRecorder() { SetCashierMessageBoxFunc(nullptr); }

std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const SBox& box : RecordedBoxes()) texts.push_back(box.m_Text);
  return texts;
}

void StageCashierFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  // Without overwrite_existing, copy_file throws on an existing target. StageShippedCashierFiles
  // stages the same folder again right after this.
  const auto over = fs::copy_options::overwrite_existing;
  // create_directories also succeeds when the folder is already there.
  fs::create_directories(folder + "/xrs");
  fs::create_directories(folder + "/pictures");
  fs::copy_file(std::string(VorrinTestDataDir()) + "/cashier/cashier.xrs", folder + "/xrs/cashier.xrs", over);
  // The message windows' script with the pictures and fonts it names.
  fs::create_directories(folder + "/pictures/cashier");
  fs::create_directories(folder + "/fonts");
  // Each name keeps its relative path, so the xrs, pictures, pictures/cashier and fonts folders
  // must be created before this loop.
  for (const char* file : {"xrs/message.xrs", "pictures/servermsgicons.bmp", "pictures/cashier/buttons.bmp",
                           "fonts/sans14.xbf", "fonts/sansbold14.xbf"})
    fs::copy_file(std::string(VorrinDistDir()) + "/" + file, folder + "/" + file, over);
}

std::string ShippedCashierScript() { return std::string(VorrinDistDir()) + "/xrs/cashier.xrs"; }

int32_t ShippedCashierId(const char* name) {
  // Loaded once on the first call and shared by every later call and test; a failed load is
  // reported only on that first call.
  static CResData* script = [] {
    auto* res = new CResData;
    EXPECT_EQ(res->Load(ShippedCashierScript().c_str()), 1);
    return res;
  }();
  int32_t id = 0;
  // For an unknown name the id stays 0 and the failure message carries the name.
  EXPECT_EQ(script->GetResId(name, &id), 1) << name;
  return id;
}

void StageShippedCashierFiles(const std::string& folder) {
  StageCashierFiles(folder);
  namespace fs = std::filesystem;
  // Replaces the fixture script that StageCashierFiles copied just before.
  fs::copy_file(ShippedCashierScript(), folder + "/xrs/cashier.xrs", fs::copy_options::overwrite_existing);
  // The recursive copy brings the whole folders, not only the few files StageCashierFiles picked.
  for (const char* sub : {"pictures/cashier", "fonts"})
    fs::copy(std::string(VorrinDistDir()) + "/" + sub, folder + "/" + sub,
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
}

std::string ServerScriptRecord(const std::string& commands) {
  // For example, "Windows = IDW_BGROUND" becomes "{ = CashierScript\nWindows = IDW_BGROUND\n}\n".
  return "{ = CashierScript\n" + commands + "\n}\n";
}

void CCashierScriptTest::SetUp() {
  CCashierTest::SetUp();
  // The files must be in place before Setup reads the window script.
  StageCashierFiles(m_Folder.Path());
  m_pWindow = std::make_unique<CCashierWindow>();
  ASSERT_EQ(m_pWindow->Setup(CASHIER_WINDOW_SCRIPT, nullptr, 4711, "VOR"), 1);
  // Drops any boxes that Setup raised, so a test starts with an empty list.
  RecordedBoxes().clear();
}

void CCashierScriptTest::TearDown() {
  // The window is destroyed before the base fixture tears down.
  m_pWindow.reset();
  CCashierTest::TearDown();
}

int32_t CCashierScriptTest::RunServer(const std::string& commands) {
  const std::string text = ServerScriptRecord(commands);
  CKCBL record;
  // Returns -1, rather than a RunScript result, when the text cannot be imported or lacks the
  // chunk.
  if (!record.Import(text.c_str(), static_cast<int32_t>(text.size()))) return -1;
  record.MainChunk();
  record.FirstItem();
  // Entering the chunk puts the record on its command items, which RunScript reads as the script
  // source.
  if (!record.FindSubChunk("CashierScript") || !record.EnterChunk()) return -1;
  return m_pWindow->RunScript(nullptr, &record);
}

void CCashierScriptTest::EditScript(const std::string& from, const std::string& to) {
  const std::string path = m_Folder.File("xrs/cashier.xrs");
  std::string text = ReadWholeFile(path);
  // Only the first occurrence is replaced; a missing text fails the test and leaves the file as it
  // was.
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  WriteWholeFile(path, text);
}

int32_t CCashierScriptTest::Id(const char* name) const {
  int32_t id = 0;
  EXPECT_EQ(m_pWindow->GetResData()->GetResId(name, &id), 1) << name;
  return id;
}

std::vector<int32_t> CCashierScriptTest::Slots() const {
  std::vector<int32_t> ids;
  for (int32_t slot = 0; slot < CASHIER_WINDOW_SLOTS; ++slot) {
    CDialog* window = m_pWindow->GetWindow(slot);
    // A null window counts as 0, so the vector always has CASHIER_WINDOW_SLOTS entries.
    ids.push_back(window ? window->GetID() : 0);
  }
  return ids;
}

int32_t CCashierScriptTest::OpenWindows() const {
  int32_t n = 0;
  // The comparison adds 1 for each slot holding a window.
  for (const int32_t id : Slots()) n += id != 0;
  return n;
}
