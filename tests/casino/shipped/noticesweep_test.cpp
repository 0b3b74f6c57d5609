// Every notice of every shipped script, as the build stages them: a window with a title bar whose
// only button acknowledges what it says, with nothing to fill in and nothing to wait for. Each is
// made on the screen and answered the four ways a player answers a notice: Return, Space and Esc
// press its button, and a click where its title bar draws the close box reports the close box,
// which every notice's owner takes as its button. The table names every notice, and the sweep
// finds every window that looks like one (the table also holds notices with a second button, as
// the table's server message with its "Go there"): a new notice must be added here, and so made
// to take all four; a window that looks like one but is not says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/controls/button.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/titlebar.h"
#include "ostrel/resources/resdata.h"
#include "platform/display/keys.h"
#include "support/guiharness.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

// A notice: the script, the window's name and its button's.
struct SNotice {
  const char* m_Script;
  const char* m_Window;
  const char* m_Button;
};

const SNotice kNotices[] = {
    // The client's own notices, its message windows and the lobby's.
    {"xrs/mc_main.xrs", "IDD_CLIENTMSG", "IDC_CLIENTMSG_OK"},
    {"xrs/mc_main.xrs", "IDD_REFER_NOTICE", "IDC_CLIENTMSG_OK"},
    {"xrs/mc_main.xrs", "IDD_MESSAGE", "IDOK"},
    {"xrs/mc_main.xrs", "IDD_MESSAGE2", "IDOK"},
    {"xrs/mc_main.xrs", "IDD_LOBBYPOPUP", "IDC_LOBBYPOPUP_CLOSE"},
    {"xrs/jackpotview.xrs", "IDD_JACKPOTINFO", "IDC_INFO_OK"},
    {"xrs/lobby_kavo.xrs", "IDD_TABLEREFUSED", "IDOK"},
    // The cashier's message windows and the server's result of a transfer.
    {"xrs/message.xrs", "IDD_CASHIERMSG", "IDC_CASHIERMSG_OK"},
    {"xrs/message.xrs", "IDD_CASHIERSERVERMSG", "IDC_CASHIERSERVERMSG_OK"},
    {"xrs/cashier.xrs", "IDW_RESULT", "IDB_RESULT_OK"},
    // The table's: the server's message, the practice money's answers, the jackpots.
    {"xrs/tablecommon.xrs", "IDD_SERVERMSG", "IDOK"},
    {"xrs/tablecommon.xrs", "IDD_FORFUN_ANSWER", "IDB_FORFUN_CLOSE"},
    {"xrs/tablecommon.xrs", "IDD_FORFUN_CHOSEN", "IDB_FORFUN_CLOSE"},
    {"xrs/kavo_jackpots.xrs", "IDD_JACKPOTINFO", "IDC_INFO_OK"},
    // The play history's notice that no reply came.
    {"xrs/playerhistory.xrs", "IDW_NOTICE", "IDOK"},
    // The installer's messages.
    {"xrs/install.xrs", "IDD_MESSAGE", "IDB_OK"},
    {"xrs/install.xrs", "IDD_MESSAGE_CLIENTRUNS", "IDB_OK"},
    {"xrs/install.xrs", "IDD_MESSAGE_WELCOME", "IDB_OK"},
    {"xrs/install.xrs", "IDD_MESSAGE_REMOVED", "IDB_OK"},
    {"xrs/install.xrs", "IDD_MESSAGE_ERROR", "IDB_OK"},
    {"xrs/install.xrs", "IDD_MESSAGE_ENDING", "IDB_OK"},
    {"xrs/install.xrs", "IDD_INSTALLED_AGAIN", "IDB_OK"},
    {"xrs/install.xrs", "IDD_INSTALLED_FIRST", "IDB_OK"},
};

// Windows of one button and nothing to fill in that are not notices, and why.
const std::map<std::pair<std::string, std::string>, const char*> kNotNotices = {
    {{"xrs/kavo_panel.xrs", "IDD_KEYS"}, "a panel of the table that its own Close (and Esc) slides away"},
    {{"xrs/kavo_panel.xrs", "IDD_USERS"}, "a panel of the table that its own Close (and Esc) slides away"},
    {{"xrs/mc_main.xrs", "IDD_COMP_HISTORY"}, "a list the player reads, closed by its Close (and Esc)"},
    {{"xrs/mc_main.xrs", "IDD_COMP_CASHBACK_HISTORY"}, "a list the player reads, closed by its Close (and Esc)"},
    {{"xrs/install.xrs", "IDD_DOWNLOADHOOK"}, "the installer's wait for a download, which its Cancel (and Esc) gives up"},
};

// The section's id in the script; 0 when it has none.
int32_t IdOf(CResData& res, const char* name) {
  int32_t id = 0;
  return res.GetResId(name, &id) ? id : 0;
}

std::vector<std::string> WindowNames(CResData& res) {
  std::vector<std::string> names;
  res.MainChunk();
  for (bool more = res.FirstItem(); more; more = res.NextItem(0)) {
    const char* kind = res.GetString(0);
    if (res.ItemType() == 2 && kind && std::string(kind) == "Window" && res.GetString(1)) names.push_back(res.GetString(1));
  }
  return names;
}

// Looks like a notice: a title bar, one button, and no control to fill in or to wait on.
bool LooksLikeANotice(CDialog& window, int32_t* button) {
  if (!window.GetTitlebar()) return false;
  int32_t buttons = 0;
  for (int32_t more = window.First(); more; more = window.Next()) {
    const TGuiCtrl* control = window.CurrentGuiCtrl();
    if (!control) continue;
    switch (control->m_Type) {
      case GUITYPE_BUTTON:
        ++buttons;
        *button = control->m_Id;
        break;
      case GUITYPE_STATIC:
      case GUITYPE_GROUPBOX:
      case GUITYPE_URL:
        break;
      default:
        return false;
    }
  }
  return buttons == 1;
}

class ShippedNotices : public CGuiTest {
 protected:
  void SetUp() override {
    CGuiTest::SetUp();
    m_Previous = fs::current_path();
    fs::current_path(VORRIN_DIST_DIR);
    StartScreen(800, 600);
  }
  void TearDown() override {
    fs::current_path(m_Previous);
    CGuiTest::TearDown();
  }
  CResData& Script(const std::string& name) {
    std::unique_ptr<CResData>& res = m_Scripts[name];
    if (!res) {
      res = std::make_unique<CResData>();
      EXPECT_EQ(res->Load(name.c_str()), 1) << name;
    }
    return *res;
  }
  // Every script the build stages, as the programs name them.
  static std::vector<std::string> ShippedScripts() {
    std::vector<std::string> scripts;
    for (const auto& entry : fs::recursive_directory_iterator("xrs"))
      if (entry.is_regular_file() && entry.path().extension() == ".xrs") scripts.push_back(entry.path().string());
    std::sort(scripts.begin(), scripts.end());
    return scripts;
  }

  fs::path m_Previous;
  std::map<std::string, std::unique_ptr<CResData>> m_Scripts;
};

TEST_F(ShippedNotices, EveryWindowThatIsANoticeIsInTheTable) {
  std::set<std::pair<std::string, std::string>> listed;
  for (const SNotice& notice : kNotices) listed.insert({notice.m_Script, notice.m_Window});
  std::set<std::pair<std::string, std::string>> found;
  for (const std::string& name : ShippedScripts()) {
    CResData& res = Script(name);
    for (const std::string& window : WindowNames(res)) {
      const int32_t id = IdOf(res, window.c_str());
      CDialog dialog;
      if (!id || !dialog.Create(&res, id, nullptr, DIALOG_HIDDEN, nullptr)) continue;
      int32_t button = 0;
      if (LooksLikeANotice(dialog, &button) && !kNotNotices.count({name, window})) found.insert({name, window});
      dialog.Destroy();
    }
  }
  for (const auto& window : found)
    EXPECT_TRUE(listed.count(window)) << window.first << " " << window.second << " looks like a notice";
  EXPECT_GE(found.size(), 15u) << "the sweep saw the shipped scripts";
}

TEST_F(ShippedNotices, EachTakesReturnSpaceEscAndTheCloseBox) {
  for (const SNotice& notice : kNotices) {
    SCOPED_TRACE(std::string(notice.m_Script) + " " + notice.m_Window);
    CResData& res = Script(notice.m_Script);
    const int32_t id = IdOf(res, notice.m_Window);
    const int32_t ok = IdOf(res, notice.m_Button);
    ASSERT_NE(id, 0);
    ASSERT_NE(ok, 0);
    CDialog dialog;
    ASSERT_EQ(dialog.Create(&res, id, Record, 0, nullptr), 1);
    Frame();
    for (const uint32_t key : {XVK_RETURN, XVK_SPACE, XVK_ESCAPE}) {
      SCOPED_TRACE(key);
      Events().clear();
      Key(key);
      EXPECT_EQ(EventsOf(GUIMSG_COMMAND), (std::vector<std::pair<int32_t, int32_t>>{{id, ok}}));
    }
    CControlBase* close = dialog.GetTitlebar() ? dialog.GetTitlebar()->GetCloseBox() : nullptr;
    EXPECT_NE(close, nullptr) << "no close box";
    if (close) {
      const CRect r = close->ScreenRect();
      Events().clear();
      Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      EXPECT_EQ(EventsOf(GUIMSG_COMMAND), (std::vector<std::pair<int32_t, int32_t>>{{id, XCNTRL_CLOSE}}));
    }
    dialog.Destroy();
    Frame();
  }
}

// A string is looked up by its number or by its name, and a number finds the first string that
// has it: two strings of one script with one number leave the second unreachable by number (the
// help page's address once shared its number with the broken installation's words).
TEST_F(ShippedNotices, NoTwoStringsOfAScriptShareANumberOrAName) {
  for (const std::string& name : ShippedScripts()) {
    CResData& res = Script(name);
    std::map<int32_t, std::string> byNumber;
    std::set<std::string> names;
    for (int32_t i = 0; i < res.NumStrings(); ++i) {
      const std::string string = res.StringNameAt(i);
      const auto [first, isNew] = byNumber.emplace(res.StringIdAt(i), string);
      EXPECT_TRUE(isNew) << name << ": " << string << " has the number " << res.StringIdAt(i) << " of "
                         << first->second;
      EXPECT_TRUE(names.insert(string).second) << name << ": " << string << " twice";
    }
  }
}

}  // namespace
