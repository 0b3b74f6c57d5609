#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ostrel/controls/button.h"
#include "ostrel/controls/edit.h"
#include "ostrel/dialogs/window.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/input/keyboard.h"
#include "platform/display/keys.h"
#include "support/guiharness.h"

// A form with two fields and OK (Return) and Cancel (Esc) buttons; the player clicks into its
// first field and types while a window opens in front of it (a progress window, say).
namespace {
constexpr int32_t kForm = 'F', kFront = 'P';
constexpr int32_t kName = 10, kPassword = 11, kOk = 12, kCancel = 13, kFrontCancel = 20, kFrontField = 21;

enum class EFront { ProgressWithCancel, WaitWithoutButtons, Hidden, Modal, WithAFieldOfItsOwn };

struct SFrontRow {
  const char* m_Name;
  EFront m_Front;
  bool m_FieldTakesTheKeys;
};

// The form and the front window of one case; the controls outlive their windows.
struct SScene {
  CEdit m_NameField, m_PasswordField, m_FrontField;
  CButton m_Ok, m_Cancel, m_FrontCancel;
  CWindow m_Form, m_Front;
};

class TypingBehind : public CGuiTest {
 protected:
  // The form in front, the player's click in its name field.
  std::unique_ptr<SScene> OpenForm() {
    auto s = std::make_unique<SScene>();
    s->m_Form.Create(kForm, "", 100, 100, 300, 200, 0);
    s->m_NameField.Create(kName, "", 10, 10, 200, 20, 20, CNTRL_TABSTOP);
    s->m_PasswordField.Create(kPassword, "", 10, 40, 200, 20, 20, CNTRL_TABSTOP);
    s->m_Ok.Create(kOk, "OK", 10, 80, 60, 20, XKEY_ENTER, 0);
    s->m_Cancel.Create(kCancel, "Cancel", 80, 80, 60, 20, XKEY_ESC, 0);
    for (CControlBase* c : std::vector<CControlBase*>{&s->m_NameField, &s->m_PasswordField, &s->m_Ok, &s->m_Cancel})
      s->m_Form.AddCntrl(c, ADDCNTRL_LAST);
    WC().AddWindow(&s->m_Form, &Record, nullptr);
    Click(150, 115);
    return s;
  }
  // The window that opens in front, over the form's fields.
  static void OpenFront(SScene& s, EFront kind) {
    CWindow& front = s.m_Front;
    front.Create(kFront, "", 120, 100, 260, 100, kind == EFront::Modal ? uint32_t{XWIN_MODAL} : 0u);
    if (kind == EFront::ProgressWithCancel || kind == EFront::Modal || kind == EFront::Hidden) {
      s.m_FrontCancel.Create(kFrontCancel, "Cancel", 10, 60, 60, 20, XKEY_ESC, 0);
      front.AddCntrl(&s.m_FrontCancel, ADDCNTRL_LAST);
    }
    if (kind == EFront::WithAFieldOfItsOwn) {
      s.m_FrontField.Create(kFrontField, "", 10, 10, 200, 20, 20, CNTRL_TABSTOP);
      front.AddCntrl(&s.m_FrontField, ADDCNTRL_LAST);
    }
    WC().AddWindow(&front, &Record, nullptr);
    if (kind == EFront::Hidden) front.HideWindow();
    if (kind == EFront::WithAFieldOfItsOwn) front.SetFocus(&s.m_FrontField);
  }
  static void Type(const std::string& letters) {
    for (char c : letters) Key(XVK_A + static_cast<uint32_t>(c - 'a'));
  }
  static std::string Text(CEdit& field) {
    const char* text = field.GetTextBuffer(0);
    return text ? text : "";
  }
  using Commands = std::vector<std::pair<int32_t, int32_t>>;
};
}  // namespace

TEST_F(TypingBehind, AWindowWithoutAFieldInFrontLeavesTheTypingToTheFocusedField) {
  const SFrontRow rows[] = {
      {"a progress window with Cancel", EFront::ProgressWithCancel, true},
      {"a wait window without buttons", EFront::WaitWithoutButtons, true},
      {"a window hidden in front", EFront::Hidden, true},
      {"a modal window keeps the keys", EFront::Modal, false},
      {"a window with a field of its own keeps them", EFront::WithAFieldOfItsOwn, false},
  };
  for (const SFrontRow& row : rows) {
    SCOPED_TRACE(row.m_Name);
    const std::unique_ptr<SScene> s = OpenForm();
    Type("ve");
    ASSERT_EQ(Text(s->m_NameField), "ve");
    OpenFront(*s, row.m_Front);
    ASSERT_EQ(WC().GetWindowAt(0), &s->m_Front);
    Type("ra");
    Key(XVK_TAB);
    Type("pw");
    EXPECT_EQ(Text(s->m_NameField), row.m_FieldTakesTheKeys ? "vera" : "ve");
    EXPECT_EQ(Text(s->m_PasswordField), row.m_FieldTakesTheKeys ? "pw" : "");  // Tab went on to the next field
    if (row.m_Front == EFront::WithAFieldOfItsOwn) {
      EXPECT_EQ(Text(s->m_FrontField), "rapw");
    }
  }
}

// Esc belongs to the front window's Cancel where it has one, never to the form's behind it; the
// Return the front window has no use for is the form's, as its OK would take it in front.
TEST_F(TypingBehind, EscStaysWithTheFrontWindowAndReturnReachesTheForm) {
  const SFrontRow rows[] = {
      {"a progress window with Cancel", EFront::ProgressWithCancel, true},
      {"a wait window without buttons", EFront::WaitWithoutButtons, true},
      {"a modal window", EFront::Modal, false},
  };
  for (const SFrontRow& row : rows) {
    SCOPED_TRACE(row.m_Name);
    const std::unique_ptr<SScene> s = OpenForm();
    OpenFront(*s, row.m_Front);
    Events().clear();
    Key(XVK_ESCAPE);
    const bool frontCancels = row.m_Front != EFront::WaitWithoutButtons;
    const Commands frontCancel = frontCancels ? Commands{{kFront, kFrontCancel}} : Commands{};
    EXPECT_EQ(EventsOf(GUIMSG_COMMAND), frontCancel);
    Events().clear();
    Key(XVK_RETURN);
    const Commands formOk = row.m_FieldTakesTheKeys ? Commands{{kForm, kOk}} : Commands{};
    EXPECT_EQ(EventsOf(GUIMSG_COMMAND), formOk);
  }
}

// Once the front window goes the form is in front again and its field still has the focus.
TEST_F(TypingBehind, TheFieldKeepsTheFocusWhenTheFrontWindowGoes) {
  const std::unique_ptr<SScene> s = OpenForm();
  OpenFront(*s, EFront::ProgressWithCancel);
  Type("ve");
  WC().RemoveWindow(&s->m_Front);
  Type("ra");
  EXPECT_EQ(Text(s->m_NameField), "vera");
  EXPECT_TRUE(s->m_Form.IsActive());
}

// A window the player brings to the front with a click has the keys: he left the field for it.
TEST_F(TypingBehind, AWindowThePlayerBringsForwardKeepsTheKeys) {
  const std::unique_ptr<SScene> s = OpenForm();
  CWindow& beside = s->m_Front;
  beside.Create(kFront, "", 450, 100, 100, 100, 0);
  s->m_FrontCancel.Create(kFrontCancel, "Cancel", 10, 10, 60, 20, XKEY_ESC, 0);
  beside.AddCntrl(&s->m_FrontCancel, ADDCNTRL_LAST);
  WC().AddWindow(&beside, &Record, nullptr);
  Click(150, 115);  // the form forward again, its name field focused
  Type("ve");
  Click(480, 120);  // the window beside it forward, by its button
  ASSERT_EQ(WC().GetWindowAt(0), &beside);
  Type("ra");
  EXPECT_EQ(Text(s->m_NameField), "ve");
}

// A window opens in front of the form and goes (removed, or hidden as a check window is) somewhere
// in the typing of a name, a Tab and a password: the Tab always reaches the password's field and
// the rest goes there, before or after the window went. A player whose check window had come and
// gone typed his password into the name field, in plain sight, and was asked for a password.
TEST_F(TypingBehind, TheTabReachesTheNextFieldWhereverAFrontWindowCameAndWent) {
  enum EWhen { BeforeTheTab, AfterTheTab, AfterTheFirstLetter };
  struct SOrder {
    const char* m_Name;
    EWhen m_Opens, m_Goes;
    bool m_Hidden;
  };
  const SOrder orders[] = {
      {"came and was removed before the Tab", BeforeTheTab, BeforeTheTab, false},
      {"came and was hidden before the Tab", BeforeTheTab, BeforeTheTab, true},
      {"came before the Tab, removed after it", BeforeTheTab, AfterTheTab, false},
      {"came before the Tab, hidden after it", BeforeTheTab, AfterTheTab, true},
      {"came before the Tab, hidden after a letter", BeforeTheTab, AfterTheFirstLetter, true},
      {"came after the Tab, hidden after a letter", AfterTheTab, AfterTheFirstLetter, true},
  };
  for (const SOrder& order : orders) {
    SCOPED_TRACE(order.m_Name);
    const std::unique_ptr<SScene> s = OpenForm();
    const auto at = [&](EWhen when) {
      if (order.m_Opens == when) OpenFront(*s, EFront::ProgressWithCancel);
      if (order.m_Goes != when) return;
      if (order.m_Hidden)
        s->m_Front.HideWindow();
      else
        WC().RemoveWindow(&s->m_Front);
    };
    Type("ve");
    at(BeforeTheTab);
    Key(XVK_TAB);
    at(AfterTheTab);
    Type("p");
    at(AfterTheFirstLetter);
    Type("w");
    EXPECT_EQ(Text(s->m_NameField), "ve");
    EXPECT_EQ(Text(s->m_PasswordField), "pw");
  }
}
