/*
 * Checks the extra fields of the new-account dialog and builds their XML text. CheckInput first
 * runs the login checks. Outside for-fun play it then requires a reminder answer, a maiden name
 * and a currency choice, refusing with a named resource string at the first one missing. Only when
 * all three are present is m_AccountXml set, from xNewAccountXml.
 */
#include "casino/account/newaccountdialog.h"

#include "casino/account/accepttermsdialog.h"
#include "casino/startup/clientresources.h"
#include "casino/xml/xmldocument.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"

namespace {
constexpr size_t kCurrencyCode = 3;

const char* NamedString(const char* name) {
  CResData* res = GetMainResources();
  // Without main resources the text is empty rather than null, so Refuse always gets a valid
  // string.
  return res ? res->GetResString(name, "") : "";
}
}  // namespace

std::string xNewAccountXml(const std::string& reminder, const std::string& maidenName,
                           const std::string& currencyEntry) {
  // For example, an 8-character entry "Euro EUR" keeps substr(5), "EUR", and a 2-character entry
  // "EU" is kept whole.
  const std::string currency =
      currencyEntry.size() < kCurrencyCode ? currencyEntry : currencyEntry.substr(currencyEntry.size() - kCurrencyCode);
  CXmlDocument document;
  document.SetValue("create_user:user_details:sec_ques_1", "reminder");
  document.SetValue("create_user:user_details:sec_answer_1", reminder.c_str());
  document.SetValue("create_user:user_details:sec_ques_2", "mothers maiden name");
  document.SetValue("create_user:user_details:sec_answer_2", maidenName.c_str());
  document.SetValue("create_user:currency", currency.c_str());
  CString text;
  document.ToText(text);
  return std::string(static_cast<const char*>(text), text.Length());
}

std::unique_ptr<CMemberInfo> CNewAccountDialog::MakeMemberInfo() { return std::make_unique<CAcceptTermsDialog>(); }

std::string CNewAccountDialog::ChosenCurrency() const {
  auto* combo = m_pDialog ? dynamic_cast<CCombobox*>(m_pDialog->GetCtrl(IDC_NEWACCOUNT_CURRENCY)) : nullptr;
  // A selection of 1 or below, including no selection, yields an empty text, which CheckInput
  // refuses as no currency.
  if (!combo || combo->GetSelected() <= 1) return {};
  CControlBase* entry = combo->GetSelectedControl();
  const char* text = entry ? entry->GetTextBuffer(0) : nullptr;
  return xTextOrEmpty(text);
}

int32_t CNewAccountDialog::CheckInput() {
  if (!CLoginDialog::CheckInput()) return 0;
  // For-fun accounts skip the three extra fields and leave m_AccountXml as it was.
  if (m_ForFun) return 1;
  const std::string reminder = Field(IDC_NEWACCOUNT_REMINDER), maidenName = Field(IDC_NEWACCOUNT_MAIDENNAME);
  // Refuse's result becomes CheckInput's result, and the checks stop at the first empty field:
  // reminder, then maiden name, then currency.
  if (reminder.empty()) return Refuse(NamedString("STR_KXV_ERR_NOREMINDER"));
  if (maidenName.empty()) return Refuse(NamedString("STR_KXV_ERR_NOMOTHERSNAME"));
  const std::string currency = ChosenCurrency();
  if (currency.empty()) return Refuse(NamedString("STR_KXV_ERR_NOCURRENCY"));
  m_AccountXml = xNewAccountXml(reminder, maidenName, currency);
  return 1;
}
