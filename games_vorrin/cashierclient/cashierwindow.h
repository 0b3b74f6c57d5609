// The cashier window object: the cashier's screen state once the player is logged in (run states
// 9 to 11). It loads "xrs/cashier.xrs", owns the windows its scripts open and the lists the
// server sends, and its main handler, called once a frame, reads the server's records, runs the
// scripts they carry, times out requests and steps a small state word. The run states use it
// through Setup, MainHandler and Release; the module makes it with CreateCashierWindow, which a
// test may replace.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "cashierlists.h"
#include "ostrel/base/money.h"

class CCommNode;
class CControlBase;
class CDialog;
class CKCBL;
class CResData;
struct TGuiCtrl;
struct TTransferRecord;
struct THelpText;
struct SCashierDateBox;

inline constexpr const char* CASHIER_WINDOW_SCRIPT = "xrs/cashier.xrs";
inline constexpr int32_t CASHIER_WINDOW_SLOTS = 20;
// The slot of the foreground window, which "Windows" never hands out.
inline constexpr int32_t CASHIER_FOREGROUND_SLOT = 5;
inline constexpr int32_t CASHIER_PREFIX_FIELD = 10;  // 9 characters and the zero
inline constexpr int32_t CASHIER_BANK_CODE_NAME_MAX = 30;
// Scripts run scripts (by name or through a server's script); deeper than this they stop.
inline constexpr int32_t CASHIER_SCRIPT_DEPTH_MAX = 16;
// The window whose opening by "Windows" sets the withdrawal-warning flag.
inline constexpr int32_t CASHIER_WITHDRAWAL_WARNING_WINDOW = 1840;

// State word.
enum : int32_t {
  CASHIER_STATE_IDLE = 0,
  CASHIER_STATE_STARTUP = 1,
  CASHIER_STATE_TEXTCODES = 2,
  CASHIER_STATE_FOREGROUND = 3,
  CASHIER_STATE_HELPTEXTS = 4,
  CASHIER_STATE_PENDING_SCRIPT = 6,
  CASHIER_STATE_LOG_REQUEST = 7,
  CASHIER_STATE_CLOSE = 8,
};

// Navigation sections.
enum : int32_t {
  CASHIER_SECTION_DEPOSIT = 1,
  CASHIER_SECTION_WITHDRAW = 2,
  CASHIER_SECTION_LOG = 3,
  CASHIER_SECTION_INFORMATION = 4,
  CASHIER_SECTION_SECCODE = 5,
};
// The background window's navigation buttons of sections 1 to 5.
inline constexpr const char* CASHIER_NAVIGATION_BUTTONS[] = {"IDB_DEPOSIT", "IDB_WITHDRAW", "IDB_SHOWLOG",
                                                             "IDB_INFORMATION", "IDB_SECCODE"};

struct TBankCodeName {
  int32_t m_CodeType;
  std::string m_Name;  // at most 30 characters
};

// A text the server sent ("TextCodes", "TextCode"): the window texts and templates look them up.
struct TTextCode {
  std::string m_Code;
  std::string m_Text;
};

using TCashierMoney = CHugeFixedPoint<10, 10>;

// Player data fields of the "TextCodes" reply, in characters.
inline constexpr size_t CASHIER_COUNTRY_FIELD = 50;
inline constexpr size_t CASHIER_EMAIL_FIELD = 60;
inline constexpr size_t CASHIER_CARD_FIELD = 16;
inline constexpr size_t CASHIER_PINCODE_MAX = 30;
// Control texts longer than this are not expanded.
inline constexpr size_t CASHIER_EXPAND_SOURCE_MAX = 4096;
// The local-bank deposit page: written from its template when the reference number comes.
inline constexpr const char* CASHIER_DEPOSIT_TEMPLATE = ".\\help\\gcdeposittemplate.html";

struct TSavedPosition {
  int32_t m_Id;
  int32_t m_X;
  int32_t m_Y;
};

class CCashierWindow {
 public:
  using TArguments = std::vector<std::string>;

  CCashierWindow();
  virtual ~CCashierWindow();
  CCashierWindow(const CCashierWindow&) = delete;
  CCashierWindow& operator=(const CCashierWindow&) = delete;

  // Loads the script and reads its data chunk, for the node, the login value and the prefix; 1
  // when it stands, else 0 after the message.
  virtual int32_t Setup(const char* script, CCommNode* node, int32_t loginValue, const char* prefix);
  // One step of the window; 0 once the cashier must close.
  virtual int32_t MainHandler();
  // Frees its lists, windows and script; 1.
  virtual int32_t Release();

  // ---- the script interpreter ----
  // Runs the named script of the resource script (data null), or the commands of data's current
  // chunk (a server's script; name null). 1 when every command ran; 0 when the script is missing
  // or a command stopped it.
  int32_t RunScript(const char* name, CKCBL* data);
  // The first open window's control of that id, and its record; 0 when no open window has it.
  int32_t FindControl(int32_t id, CControlBase** control, TGuiCtrl** entry);
  // The first open window's control of the resource name, its window and its id; null when none.
  CControlBase* FindControlByName(const char* name, CDialog** window = nullptr, int32_t* id = nullptr);
  // A record for the id unless one exists; 1.
  int32_t SavePosition(int32_t id, int32_t x, int32_t y);
  // The record of the id handed back and removed (1), or 0 when there is none.
  int32_t TakeSavedPosition(int32_t id, int32_t* x, int32_t* y);

  // ---- the window contents (box filling, texts, values of a window) ----
  int32_t FillBoxes(CDialog* window);
  int32_t RefillBoxes(CDialog* window);
  int32_t ReleaseBoxes(CDialog* window);
  int32_t ExpandTexts(CDialog* window);
  int32_t ClearEdits(CDialog* window);
  int32_t WindowSectionExists(int32_t id);
  int32_t ScriptExists(const char* name);
  int32_t StoreWindowValues(CKCBL* data, CDialog* window);
  int32_t RestoreWindowValues(CDialog* window);
  // The control of that name in the first open window of that name; null when none.
  CControlBase* FindWindowControl(const char* windowName, const char* controlName);
  // Without output the length the expanded source needs plus 2, or 0 when nothing was replaced;
  // with output at most size - 1 characters and the zero are written (same result).
  int32_t ExpandPlaceholders(char* output, const char* source, int32_t size);
  // 1 when the template under help/ was expanded into the output page under help/.
  int32_t CreateFileFromTemplate(const char* templateFile, const char* outputFile);
  // ---- cards and banks, reversals, the cashier log: 1, or 0 after the message ----
  int32_t ChangeCreditcard(const char* text);
  int32_t ChangeWireBank(const char* text);
  int32_t ShowFoundBanks(int32_t codeType);
  int32_t ShowFoundBank();
  int32_t ShowSelectedFoundBank(CControlBase* list);
  // 0 when the reversal window or its list is not open.
  int32_t FillReversalList();
  // 0 when no log list box stands.
  int32_t FillLogOverview();
  // 0 when no log list box stands or its line has no log entry.
  int32_t ShowLogEntry();
  // Every cashier window's control events; user is the window object.
  static void ControlEvent(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);

  // ---- what the tests and the other parts read ----
  CResData* GetResData() const { return m_pResData; }
  CDialog* GetWindow(int32_t slot) const;
  // The first open window of that id, or null.
  CDialog* FindWindow(int32_t id) const;
  CDialog* FindWindow(const char* name) const;
  int32_t GetState() const { return m_State; }
  void SetState(int32_t state) { m_State = state; }
  int32_t GetNavigationSection() const { return m_NavigationSection; }
  void SetNavigationSection(int32_t section) { m_NavigationSection = section; }
  int32_t GetForegroundWindowId() const { return m_ForegroundWindowId; }
  void SetForegroundWindowId(int32_t id) { m_ForegroundWindowId = id; }
  const std::string& GetPendingScript() const { return m_PendingScript; }
  int32_t GetCashierMode() const { return m_CashierMode; }
  int32_t IsRequestWaiting() const { return m_RequestWaiting; }
  uint32_t GetTimeoutMs() const { return m_TimeoutMs; }
  int32_t GetAccountCountryOnly() const { return m_AccountCountryOnly; }
  const char* GetPrefix() const { return m_Prefix; }
  int32_t GetLoginValue() const { return m_LoginValue; }
  const std::vector<TBankCodeName>& GetBankCodeNames() const { return m_BankCodeNames; }
  const std::vector<std::string>& GetNonPersistentControls() const { return m_NonPersistentControls; }
  const std::vector<TSavedPosition>& GetSavedPositions() const { return m_SavedPositions; }
  const std::vector<std::string>& GetOverrideDeposit() const { return m_OverrideDeposit; }
  const std::vector<std::string>& GetOverrideWithdrawal() const { return m_OverrideWithdrawal; }
  const std::vector<std::string>& GetHiddenDeposit() const { return m_HiddenDeposit; }
  const std::vector<std::string>& GetHiddenWithdrawal() const { return m_HiddenWithdrawal; }
  const std::vector<std::unique_ptr<THelpText>>& GetHelpTexts() const { return m_HelpTexts; }
  const std::vector<TTextCode>& GetTextCodes() const { return m_TextCodes; }
  const std::vector<std::unique_ptr<TTransferRecord>>& GetTransfers() const { return m_Transfers; }
  TTransferRecord* GetCurrentTransfer() const { return m_pCurrentTransfer; }
  TTransferRecord* GetPreviousTransfer() const { return m_pPreviousTransfer; }
  const std::string& GetCountryName() const { return m_CountryName; }
  const std::string& GetEmail() const { return m_Email; }
  const std::string& GetFirePayCard() const { return m_FirePayCard; }
  const std::string& GetReversalOrder() const { return m_ReversalOrder; }
  const TCashierMoney& GetSecurityCodeAmount() const { return m_SecurityCodeAmount; }
  const TCashierMoney& GetBonusBalance() const { return m_BonusBalance; }
  const std::string& GetLastReferenceNumber() const { return m_LastReferenceNumber; }
  const std::vector<TCardType>& GetCardTypes() const { return m_CardTypes; }
  const std::vector<TReggedCard>& GetReggedCards() const { return m_ReggedCards; }
  const std::vector<TRegistered>& GetWireBanks() const { return m_WireBanks; }
  const std::vector<TFoundBank>& GetFoundBanks() const { return m_FoundBanks; }
  const std::vector<TBankCountry>& GetBankCountries() const { return m_BankCountries; }
  const std::vector<TCollectAccount>& GetCollectAccounts() const { return m_CollectAccounts; }
  const std::vector<TCountryGroup>& GetCountryGroups() const { return m_CountryGroups; }
  const std::vector<TReversal>& GetReversals() const { return m_Reversals; }
  const std::vector<TLogEntry>& GetLogEntries() const { return m_LogEntries; }
  const int32_t* GetLogColumns() const { return m_LogColumns; }
  const int32_t* GetLogOverview() const { return m_LogOverview; }
  int32_t GetComboRefill() const { return m_ComboRefill; }
  int32_t GetCardAmountDisabled() const { return m_CardAmountDisabled; }
  int32_t GetWireBankAmountDisabled() const { return m_WireBankAmountDisabled; }
  int32_t GetCodeTypeDisabled() const { return m_CodeTypeDisabled; }
  void SetCardAmountDisabled(int32_t on) { m_CardAmountDisabled = on; }
  void SetWireBankAmountDisabled(int32_t on) { m_WireBankAmountDisabled = on; }
  void SetCodeTypeDisabled(int32_t on) { m_CodeTypeDisabled = on; }
  CControlBase* GetLogListBox() const { return m_pLogListBox; }
  CControlBase* GetLogTimeFrameBox() const { return m_pLogTimeFrameBox; }
  CControlBase* GetReggedCardsBox() const { return m_pReggedCardsBox; }
  CControlBase* GetCardTypeBox() const { return m_pCardTypeBox; }
  CControlBase* GetWireBankBox() const { return m_pWireBankBox; }
  void SetCountryName(const char* name) { m_CountryName = name ? name : ""; }
  void SetEWalletAccount(const char* number) { m_EWalletAccount = number ? number : ""; }
  void SetLogTimeFrameBox(CControlBase* box) { m_pLogTimeFrameBox = box; }
  void SetRemoveFirstEntry(int32_t on) { m_RemoveFirstEntry = on; }
  void SetComboRefill(int32_t on) { m_ComboRefill = on; }
  // The request time becomes now: the main handler waits for an answer from here on.
  void StartRequestWait();

  // Module-wide flags: the help-text wait of state 4, the withdrawal warning of window 1840.
  static int32_t HelpTextWait();
  static int32_t WithdrawalWarning();
  static void SetHelpTextWait(int32_t on);
  static void SetWithdrawalWarning(int32_t on);

 protected:
  // ---- Setup's reading of the data chunk ----
  int32_t ReadSetupItems();
  int32_t ReadBankCodeNames();
  int32_t ReadNonPersistentControls();
  // The server's lists of cards, banks, reversals and log lines emptied.
  void ReleaseLists();

  // ---- the main handler's steps ----
  int32_t TakeRecord(int32_t& received);
  int32_t ReadRecord(CKCBL& record);
  void RunServerScripts(CKCBL& record);
  void SelectNavigationButton();
  void CheckRequestTimeout();
  void RemoveFirstTimeFrame();
  int32_t StepState(int32_t received);
  int32_t SendStartupRequests();
  int32_t ReadStartupReplies(int32_t received);
  int32_t EnsureHelpTexts(int32_t received);
  int32_t SendLogRequest();
  int32_t OpenForegroundWindow();
  void PrepareSpecialWindow(CDialog* window);
  void ReduceCountryBox(CDialog* window, const char* combo, const char* noCountry,
                        std::initializer_list<const char*> buttons);
  // One cashier packet with the items that add puts in, sent; 0 after the message.
  int32_t SendCashierRequest(const std::function<int32_t(CKCBL&)>& add);
  // The pointers kept into open windows' controls are forgotten.
  void ForgetControlPointers();
  TTransferRecord* FindTransferRecord(int32_t windowId) const;

  // ---- the interpreter's parts ----
  int32_t EnterScript(const char* name);
  int32_t RunItems(CKCBL& data, bool own);
  int32_t RunCommand(const char* keyword, const TArguments& args, bool own);
  int32_t ResolveId(const std::string& name, int32_t* id) const;
  int32_t IsWindowNamed(int32_t id, const char* name) const;
  // A dialog of the section id in a fresh window, its boxes filled, texts expanded, shown.
  CDialog* CreateWindow(int32_t id, int32_t* outOfMemory);
  // The slot's window leaves the screen and the slots at once; the object lives on until
  // FreeClosedWindows, since a box of it may still be at work in the call that closed it.
  void CloseSlot(int32_t slot, bool releaseBoxes);
  void FreeClosedWindows();
  void RedrawWindows();
  int32_t Stop(const char* text, const char* caption = nullptr);

  // Commands: 1 lets the script go on, 0 stops it.
  int32_t CmdWindows(const TArguments& a, bool own);
  int32_t CmdCloseWindows(const TArguments& a, bool own);
  int32_t CmdRecreateWindow(const TArguments& a, bool own);
  int32_t CmdSetFGWindow(const TArguments& a, bool own);
  int32_t CmdSetCashierMode(const TArguments& a, bool own);
  int32_t CmdClearWindowControls(const TArguments& a, bool own);
  int32_t CmdEnableWindows(const TArguments& a, bool own);
  int32_t CmdDisableWindows(const TArguments& a, bool own);
  int32_t CmdEnable(const TArguments& a, bool own);
  int32_t CmdDisable(const TArguments& a, bool own);
  int32_t CmdShow(const TArguments& a, bool own);
  int32_t CmdHide(const TArguments& a, bool own);
  int32_t CmdMoveOutOfView(const TArguments& a, bool own);
  int32_t CmdMoveIntoView(const TArguments& a, bool own);
  int32_t CmdMove(const TArguments& a, bool own);
  int32_t CmdSetFocus(const TArguments& a, bool own);
  int32_t CmdSelectRadioOrCheck(const TArguments& a, bool own);
  int32_t CmdSelectComboCtrl(const TArguments& a, bool own);
  int32_t CmdTextColor(const TArguments& a, bool own);
  int32_t CmdShowMessage(const TArguments& a, bool own);
  int32_t CmdQuit(const TArguments& a, bool own);
  int32_t CmdShowUrl(const TArguments& a, bool own);
  int32_t CmdShowGermanBankDepositUrl(const TArguments& a, bool own);
  int32_t CmdShowLocalBankDepositInfo(const TArguments& a, bool own);
  int32_t CmdSendItemToServer(const TArguments& a, bool own);
  int32_t CmdCreateFileFromTemplate(const TArguments& a, bool own);
  int32_t CmdShowPayPalPage(const TArguments& a, bool own);
  int32_t CmdShowNetellerPage(const TArguments& a, bool own);
  int32_t CmdReverseOrderDone(const TArguments& a, bool own);
  int32_t CmdReverseAllOrdersDone(const TArguments& a, bool own);
  int32_t CmdRunNamed(const char* name);
  int32_t CmdOverrideDeposit(const TArguments& a, bool own);
  int32_t CmdOverrideWithdrawal(const TArguments& a, bool own);
  int32_t CmdHideDeposit(const TArguments& a, bool own);
  int32_t CmdHideWithdrawal(const TArguments& a, bool own);
  int32_t CmdClearOverrideDeposit(const TArguments& a, bool own);
  int32_t CmdClearOverrideWithdrawal(const TArguments& a, bool own);
  int32_t CmdClearHiddenDeposit(const TArguments& a, bool own);
  int32_t CmdClearHiddenWithdrawal(const TArguments& a, bool own);
  void SetControlsState(const TArguments& a, int32_t state);

  // Commands of the transfers, text codes and deposit pages.
  int32_t CmdNewTransfer(const TArguments& a, bool own);
  int32_t CmdOldTransfer(const TArguments& a, bool own);
  int32_t CmdSendTransfer(const TArguments& a, bool own);
  int32_t CmdTextCode(const TArguments& a, bool own);
  int32_t CmdStoreLocalBankValues(const TArguments& a, bool own);
  int32_t CmdStoreDNetellerValues(const TArguments& a, bool own);
  int32_t CmdLocalBankDepositFailed(const TArguments& a, bool own);
  // Commands of the cards and banks, and of the reversals.
  int32_t CmdChangeCreditcard(const TArguments& a, bool own);
  int32_t CmdRemoveCreditcard(const TArguments& a, bool own);
  int32_t CmdChangeWireBank(const TArguments& a, bool own);
  int32_t CmdRemoveWirebank(const TArguments& a, bool own);
  int32_t CmdGetSelectedWirebank(const TArguments& a, bool own);
  int32_t CmdReqWireBankByCode(const TArguments& a, bool own);
  int32_t CmdReqWireBankByName(const TArguments& a, bool own);
  int32_t CmdReverseOrder(const TArguments& a, bool own);
  int32_t CmdReverseAllOrders(const TArguments& a, bool own);
  int32_t CmdReqReversalList(const TArguments& a, bool own);

  // Readers of the server's replies, with the record's cashier chunk current.
  int32_t ReadTextCodes(CKCBL& record);
  int32_t ReadTransferInfo(CKCBL& record);
  int32_t ReadHelpTexts(CKCBL& record);
  int32_t ReadGlobalCollectRefNo(CKCBL& record);
  int32_t ReadReversalList(CKCBL& record);
  int32_t ReadCardTypes(CKCBL& record);
  int32_t ReadReggedCreditcards(CKCBL& record);
  int32_t ReadReggedWirebanks(CKCBL& record);
  int32_t ReadFoundBanks(CKCBL& record);
  int32_t ReadFoundBankCountries(CKCBL& record);
  int32_t ReadGlobalCollectAccounts(CKCBL& record);
  int32_t ReadCashierLog(CKCBL& record);
  int32_t HasHelpTexts(const char* windowName) const;
  void KeepPlayerData(const char* keyword, const char* value);
  int32_t AddTextCode(const char* code, const char* text);
  // The value of a placeholder name; false when it names nothing.
  bool PlaceholderValue(const std::string& name, std::string* value) const;
  std::string HelpTextOf(const char* windowName) const;
  std::string AmountText() const;
  // 1, after telling the player how to write an amount, when the window's amount field holds
  // text that is no amount in cents (a digit below the cent, letters): such a transfer is not sent.
  int32_t RefuseTypedAmount(CDialog* window);
  // The text of the first text code the name begins with (ignoring case), or null.
  const std::string* TextCodeFor(const std::string& name) const;
  // The text of the text code of that name (ignoring case), or null.
  const std::string* TextCodeNamed(const char* code) const;
  // A text code's number, or fallback when there is none.
  int32_t TextCodeNumber(const char* code, int32_t fallback) const;
  int32_t SendTransferOf(CDialog* window);

  // ---- the lists of cards and banks, reversals and the log ----
  // The fields of the current chunk's items by place, at most places of at most textField characters.
  std::vector<TCashierField> ReadFields(CKCBL& record, size_t places, size_t textField) const;
  // The same for the sub-chunk of the current item.
  std::vector<TCashierField> ReadInnerFields(CKCBL& record, size_t places, size_t textField) const;
  TCountryGroup* FindCountryGroup(const char* name);
  int32_t ReadLogOverview();
  // The log list box of the window filled; its chosen line shown, also in that window.
  int32_t FillLogList(CDialog* window);
  int32_t ShowLogEntryIn(CDialog* making);
  CDialog* WindowOf(CControlBase* control) const;
  // The text of the selected entry of the named box (or the control's own), null when none is open.
  const char* ChosenText(const std::string& controlName);
  void WriteFields(CDialog* window, const std::vector<TCashierField>& fields);
  int32_t WriteNamed(CDialog* window, const char* name, const std::string& text, const char* noId);
  int32_t SelectDate(CDialog* window, const SCashierDateBox& date, const std::string& value, bool append);
  int32_t ChosenCodeType(int32_t* codeType);
  int32_t ChosenCountry(std::string* country);
  // One cashier packet with the items of add; 0 after the message. timed: the request time is set.
  int32_t SendListRequest(const std::function<int32_t(CKCBL&)>& add, bool timed);
  // Choices in the list boxes; false when the box holds no list of these.
  bool ChooseFromList(CDialog* window, CControlBase* box, const char* name, CControlBase* entry);
  void WriteIntoOpenWindows(int32_t id, const std::string& text);
  void LeaveDisabledMode(CDialog* window, CControlBase* box, int32_t& disabled, const char* script);
  void ChooseCard(CDialog* window, CControlBase* box, const std::string& chosen);
  void ChooseWireBank(CDialog* window, CControlBase* box, const std::string& chosen);
  void ChooseCollectCountry(const std::string& chosen);
  void ChooseCollectAccount(int32_t line);
  void ChooseBankCountry(CDialog* window, CControlBase* box, const std::string& chosen);
  // The chosen collection account's values in the reference request's fields.
  void FillReferenceRequest();

  // ---- the boxes ----
  int32_t AddTextEntries(CControlBase* box, const std::vector<std::string>& texts);
  // The banks of the chosen collection country.
  std::vector<std::string> ChosenGroupBanks() const;
  int32_t FillBox(CDialog* window, CControlBase* box, const char* boxName);
  int32_t FillBoxItem(CDialog* window, CControlBase* box, const char* keyword, const char* boxName);
  int32_t AddLogTimeFrames(CControlBase* box);
  int32_t AddYears(CControlBase* box, int32_t first, int32_t count, int32_t preselect);
  void SelectMonth(CControlBase* box, const char* keyword);
  int32_t AddWindowChoice(CControlBase* box, const char* windowName);
  // 1 after the message when the box of that kind is held already, else holds box.
  int32_t TakeOnlyBox(CControlBase*& held, CControlBase* box, const char* message);
  int32_t ServerYear() const;
  bool OfferedInSection(const char* windowName, const char* letter) const;

  // ---- the control events ----
  void OnCommand(int32_t controlId);
  // The button of the window that Esc presses; 0 when it has none.
  int32_t EscapeButton(int32_t windowId);
  void OnAmountChanged(int32_t windowId, int32_t controlId);
  void OnSelection(int32_t windowId, int32_t controlId);
  // 1 when the window is listed in "UseSecurityCodeEnabling" (a message when the list is missing).
  bool AsksForSecurityCode(const char* windowName);
  void ChooseLogTimeFrame(CControlBase* entry);

  struct SCommand;
  static const SCommand kCommands[];

  CResData* m_pResData = nullptr;
  CDialog* m_pWindows[CASHIER_WINDOW_SLOTS] = {};
  struct SClosedWindow {
    CDialog* m_pWindow;
    bool m_ReleaseBoxes;
  };
  std::vector<SClosedWindow> m_ClosedWindows;
  int32_t m_State = CASHIER_STATE_IDLE;
  int32_t m_NavigationSection = 0;
  int32_t m_ForegroundWindowId = 0;
  std::string m_PendingScript;
  TTransferRecord* m_pCurrentTransfer = nullptr;
  TTransferRecord* m_pPreviousTransfer = nullptr;
  std::vector<std::unique_ptr<TTransferRecord>> m_Transfers;
  std::vector<std::unique_ptr<THelpText>> m_HelpTexts;
  std::vector<TBankCodeName> m_BankCodeNames;
  std::vector<std::string> m_NonPersistentControls;
  std::vector<TSavedPosition> m_SavedPositions;
  std::vector<std::string> m_OverrideDeposit;
  std::vector<std::string> m_OverrideWithdrawal;
  std::vector<std::string> m_HiddenDeposit;
  std::vector<std::string> m_HiddenWithdrawal;
  std::vector<TCardType> m_CardTypes;
  std::vector<TReggedCard> m_ReggedCards;
  std::vector<TRegistered> m_WireBanks;
  std::vector<TFoundBank> m_FoundBanks;
  std::vector<TBankCountry> m_BankCountries;
  std::vector<TCollectAccount> m_CollectAccounts;
  std::vector<TCountryGroup> m_CountryGroups;
  std::vector<TReversal> m_Reversals;
  std::vector<TLogEntry> m_LogEntries;
  int32_t m_LogColumns[CASHIER_LOG_COLUMNS] = {};
  int32_t m_LogOverview[CASHIER_LOG_COLUMNS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // The chosen collection country (group) and account, -1 for none.
  int32_t m_ChosenGroup = -1;
  int32_t m_ChosenAccount = -1;
  // The amount fields and the code-type group in their disabled modes.
  int32_t m_CardAmountDisabled = 0;
  int32_t m_WireBankAmountDisabled = 0;
  int32_t m_CodeTypeDisabled = 0;
  std::vector<TTextCode> m_TextCodes;
  std::string m_Email;
  std::string m_FirePayCard;
  std::string m_ReversalOrder;
  TCashierMoney m_BonusBalance;
  TCashierMoney m_SecurityCodeAmount;
  // The local-bank deposit entries and the e-wallet entries, the last and the pending reference.
  std::string m_LocalBank, m_LocalCity, m_LocalHolder, m_LocalAccount;
  std::string m_EWalletSecureId, m_EWalletAccountId;
  std::string m_LastReferenceNumber;
  std::string m_PendingReferenceNumber;
  // The window whose texts are being expanded (its help texts and amount), or null.
  CDialog* m_pExpanding = nullptr;
  CCommNode* m_pNode = nullptr;
  int32_t m_LoginValue = 0;
  int32_t m_CashierMode = 0;
  // The time-out and the request time in xGetTime milliseconds, compared across the clock's wrap.
  uint32_t m_TimeoutMs = 0;
  uint32_t m_RequestTime = 0;
  int32_t m_RequestWaiting = 0;
  int32_t m_LogTimeFrame[2] = {-1, -1};
  CControlBase* m_pLogTimeFrameBox = nullptr;
  CControlBase* m_pLogListBox = nullptr;
  CControlBase* m_pReggedCardsBox = nullptr;
  CControlBase* m_pCardTypeBox = nullptr;
  CControlBase* m_pWireBankBox = nullptr;
  int32_t m_RemoveFirstEntry = 0;
  int32_t m_TimeFrameChosen = 0;
  int32_t m_ComboRefill = 0;
  int32_t m_AccountCountryOnly = 1;
  std::string m_CountryName;
  std::string m_EWalletAccount;
  char m_Prefix[CASHIER_PREFIX_FIELD] = {};
  int32_t m_ScriptDepth = 0;
};

using TCashierWindowFactory = std::function<CCashierWindow*()>;
// The module's window object (null when memory runs out).
CCashierWindow* CreateCashierWindow();
// For the tests: window objects come from the factory instead (an empty one: the module's again).
void SetCashierWindowFactory(TCashierWindowFactory factory);
