/*
 * Adapts the member-details dialog. Create installs RegionCallback, which runs the base Callback
 * and then opens the member or password page for those two buttons. ShowConfirmation answers 1
 * without showing anything. GetWindowData refuses to save while m_pLink is set and the region
 * field is empty.
 */
#include "casino/account/regionmemberdialog.h"

#include "casino/account/memberids.h"
#include "casino/account/memberpage.h"
#include "casino/account/namepasschange.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/shell.h"

// The given callback is ignored; RegionCallback is always installed.
int32_t CRegionMemberDialog::Create(TWinCallback) { return CMemberInfo::Create(RegionCallback); }

int32_t CRegionMemberDialog::ShowConfirmation() {
  m_ConfirmAnswer = 1;
  return 1;
}

int32_t CRegionMemberDialog::GetWindowData() {
  if (!m_pDialog) return 0;
  // Without m_pLink the region is not required.
  if (!m_pLink) return CMemberInfo::GetWindowData();
  if (Field(IDC_MEMBER_REGION).empty()) {
    ShowClientMessage(GetMainString(STR_ACCOUNT_TITLE, ""), GetMainString(STR_MEMBER_REGION_ERROR, "Region error"),
                      NOTICE_ICON_INFORMATION);
    return 0;
  }
  return CMemberInfo::GetWindowData();
}

void CRegionMemberDialog::RegionCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value,
                                         void* user) {
  // The base dialog handles the event first, and the page buttons are then handled on top of it.
  Callback(event, windowId, controlId, value, user);
  auto* self = static_cast<CRegionMemberDialog*>(user);
  if (self && event == GUIMSG_COMMAND && (controlId == IDC_MEMBER_MEMBERPAGE || controlId == IDC_MEMBER_PASSWORDPAGE))
    self->OpenPage(controlId);
}

void CRegionMemberDialog::OpenPage(int32_t controlId) const {
  CResData* res = GetMainResources();
  // The member page falls back to a main-script string, the password page to a named resource
  // string, or "" without resources.
  const char* fallback = controlId == IDC_MEMBER_MEMBERPAGE ? GetMainString(STR_MEMBER_PAGE_URL, "")
                         : res                              ? res->GetResString("STR_QRN_CHANGEPASSWORDURL", "")
                                                            : "";
  std::string address;
  // A page opens only when xMemberPageFromDetails produces an address from the extra details and
  // the fallback.
  if (xMemberPageFromDetails(m_ExtraDetails, fallback ? fallback : "", address)) xShowURL(address.c_str());
}
