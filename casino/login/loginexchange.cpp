// The login's records on the info node: "Login" with the machine information and the campaign,
// the machine's address, the identity document, and the reply that tells who the player is.
#include <cstring>

#include "casino/login/loginsession.h"
#include "casino/login/logintext.h"
#include "casino/startup/campaignfile.h"
#include "casino/startup/cinregistry.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "common/info/countrylist.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/identifiers.h"
#include "ostrelcomm/commnode.h"

namespace {
// The server's message is shown as far as the notice holds it.
constexpr size_t kMessageMax = 2047;

// Indexes of the values in the reply's "Success" item; SUCCESS_VALUES, 8, is their count.
enum ESuccessValue : int32_t {
  SUCCESS_PLAYER = 0,
  SUCCESS_BALANCE,
  SUCCESS_NICKNAME,
  SUCCESS_COUNTRY,
  SUCCESS_GENDER,
  SUCCESS_ICON,
  SUCCESS_MODULESTATUS,
  SUCCESS_NEWS,
  SUCCESS_VALUES,
};

// The fallback stands in when there are no resources and when the lookup gives null.
const char* ResString(CResData* res, const char* name, const char* fallback) {
  const char* text = res ? res->GetResString(name, fallback) : fallback;
  return text ? text : fallback;
}

// Value n of the current item as a text, or null.
const char* ReplyText(CKCBL& record, int32_t n) { return n < record.GetNumStrings() ? record.GetString(n) : nullptr; }
}  // namespace

// Nothing is sent without a node or when SendInit fails; then no reply comes, and the wait runs
// out.
void LoginSession::SendLogin() {
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return;
  // The CIN is sent as 0 when the registry has none to read.
  const uint32_t cin = ReadCinFromRegistry() ? static_cast<uint32_t>(xGetCin()) : 0;
  CResData* res = m_pResources;
  m_pInfoNode->NewItem("Login", KSTRING, m_UserName, KSTRING, m_Password, KULONG, cin, KSTRING,
                       ResString(res, STR_CURRENCY_ISO, "USD"), KSTRING, ResString(res, STR_LANGUAGE_ISO, "EN"), KEND);
  // Set by CollectMachineInfo, which Begin calls, so a login sent after Begin carries the machine
  // information.
  if (m_bMachineInfo) {
    const SMachineInfo& info = m_MachineInfo;
    m_pInfoNode->NewItem("MachineInfo", KSTRING, info.m_System, KSTRING, info.m_Graphics, KSTRING, info.m_Processor,
                         KSTRING, info.m_Features, KSTRING, info.m_Display, KULONG, info.m_TotalMemory, KULONG,
                         info.m_AvailableMemory, KEND);
  }
  // One byte more than the longest code, for the terminator.
  char campaign[CAMPAIGN_CODE_MAX + 1];
  ReadCampaignFile(campaign);
  m_pInfoNode->NewItem("CampaignInfo", KSTRING, campaign, KEND);
  // The login, the machine information and the campaign go out together in one packet.
  m_pInfoNode->SendKCBLPacket();
}

void LoginSession::SendMachineIP() {
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return;
  m_pInfoNode->NewItem("MachineIP", KSTRING, xGetMachineIP(), KEND);
  m_pInfoNode->SendKCBLPacket();
}

void LoginSession::SendIdVer() {
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return;
  const BTable_cust_id_verification& id = m_IdVerification;
  m_pInfoNode->NewItem("IdVer", KLONG, id.nGetTypeOfVerification(), KSTRING, id.sGetExpireDate(), KSTRING,
                       id.sGetNumber(), KSTRING, id.sGetPlaceOfIssue(), KEND);
  m_pInfoNode->SendKCBLPacket();
}

void LoginSession::ReadLoginReply() {
  // At most one packet per call; a packet without a "Login" item is freed without effect, and the
  // step stays where it was.
  if (!m_pInfoNode || !m_pInfoNode->IsDataAvailable() || !m_pInfoNode->RecvKCBLPacket()) return;
  CKCBL& record = m_pInfoNode->m_RecvKCBL;
  record.RestartMode(1);
  CCountryList::ScanNode();
  TakeLoginReply(record);
  m_pInfoNode->RecvKCBLFree();
}

void LoginSession::TakeLoginReply(CKCBL& record) {
  record.MainChunk();
  if (!record.FindItem("Login")) return;
  CloseBusyDialog();
  TakeCin(record);
  // Success sets the nickname step, but TakeIdVer may then move it to LOGIN_IDVERIFICATION, so the
  // identity check runs before the nickname check.
  if (TakeSuccess(record)) {
    m_Step = LOGIN_NICKNAME;
    TakeIdVer(record);
    int32_t flag = 0;
    // A missing item leaves m_CashierAtStart and m_bCashierRead as they were.
    if (record.GetItem("AccessCashier", KBOOL, &flag, KEND)) {
      m_CashierAtStart = static_cast<uint32_t>(flag);
      m_bCashierRead = 1;
    }
    if (record.GetItem("SP", KBOOL, &flag, KEND)) m_SP = flag;
    return;
  }
  TakeFailure(record);
}

void LoginSession::TakeCin(CKCBL& record) {
  uint32_t cin = 0;
  // A CIN of 0, or one equal to the current CIN, changes nothing; only a new value is written to
  // the registry. The comparison is made through int32_t, as xGetCin returns.
  if (!record.GetItem("CIN", KULONG, &cin, KEND) || cin == 0 || static_cast<int32_t>(cin) == xGetCin()) return;
  xSetCin(static_cast<int32_t>(cin));
  WriteCinToRegistry();
}

// The eight values all there and of their kinds; the texts cut to their fields. Nothing is taken
// from a short or mistyped item.
int32_t LoginSession::TakeSuccess(CKCBL& record) {
  // Fewer than eight values means a failed login; nothing below is assigned until every check has
  // passed.
  if (!record.FindItem("Success") || record.GetNumStrings() < SUCCESS_VALUES) return 0;
  int32_t player = 0, gender = 0, icon = 0, status = 0;
  TKCBLMoney balance;
  if (!record.GetLong(SUCCESS_PLAYER, &player) || !record.GetMoney(SUCCESS_BALANCE, &balance) || balance.GetError() ||
      !record.GetLong(SUCCESS_GENDER, &gender) || !record.GetLong(SUCCESS_ICON, &icon) ||
      !record.GetLong(SUCCESS_MODULESTATUS, &status) || !ReplyText(record, SUCCESS_NICKNAME) ||
      !ReplyText(record, SUCCESS_COUNTRY) || !ReplyText(record, SUCCESS_NEWS))
    return 0;
  m_PlayerId = player;
  m_Balance = balance;
  m_bBalanceValid = 1;
  xCopyLoginText(m_Nickname, ReplyText(record, SUCCESS_NICKNAME));
  xCopyLoginText(m_CountryCode, ReplyText(record, SUCCESS_COUNTRY));
  m_Gender = gender;
  m_IconIndex = icon;
  m_ModuleStatus = status;
  xCopyLoginText(m_News, ReplyText(record, SUCCESS_NEWS));
  return 1;
}

void LoginSession::TakeIdVer(CKCBL& record) {
  int32_t type = 0;
  // Five values are needed: the verification type at 0 and four texts at 1 to 4. The step changes
  // only when all of them stand.
  if (!record.FindItem("IdVer") || record.GetNumStrings() < 5 || !record.GetLong(0, &type)) return;
  const char *expiry = ReplyText(record, 1), *number = ReplyText(record, 2), *place = ReplyText(record, 3), *server = ReplyText(record, 4);
  if (!expiry || !number || !place || !server) return;
  m_IdVerification.SetTypeOfVerification(type);
  m_IdVerification.SetExpireDate(expiry);
  m_IdVerification.SetNumber(number);
  m_IdVerification.SetPlaceOfIssue(place);
  m_IdVerification.SetServerDate(server);
  m_Step = LOGIN_IDVERIFICATION;
}

void LoginSession::TakeFailure(CKCBL& record) {
  // For fun, a refused login leads to the new account dialog, which StepNewAccount opens, instead
  // of a message.
  if (m_ForFun) {
    m_Step = LOGIN_NEWACCOUNT_RUN;
    return;
  }
  const char* message = record.FindItem("Message") ? ReplyText(record, 0) : nullptr;
  // strnlen bounds the copy, so a 3000-character message shows its first 2047 characters.
  const std::string text = message ? std::string(message, strnlen(message, kMessageMax))
                                   : std::string(GetMainString(STR_LOGIN_FAILED, ""));
  ShowClientMessage(GetMainString(STR_LOGIN_TITLE, ""), text.c_str(), NOTICE_ICON_INFORMATION);
  m_Step = LOGIN_AGAIN;
  ShowLoginDialog(1);
}
