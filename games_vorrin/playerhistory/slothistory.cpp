/*
 * Shows the history of the two three-reel views that cut their reel pictures from one sheet.
 * CReelSheetHistory does the shared work: header and round rows go through CReelRounds,
 * InitGraphics loads the controls, cuts every image and hides all controls, and ShowReels puts
 * each reel's stop image on its control. Each subclass supplies where image i lies on the sheet,
 * any further sheet keys, and its own ShowRound, which must get the text from ReelRoundText before
 * calling ShowReels.
 */
#include "slothistory.h"

#include <cstdio>
#include <string>

#include "common/info/translate.h"
#include "historyrecord.h"
#include "historyscript.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "reelsheet.h"
#include "roundtext.h"

namespace {
// Reel k reads its stop from kSlotReelKeys[k] and shows it on control IDC_SLOTHIST_REEL1 + k.
const char* const kSlotReelKeys[SLOT_REELS] = {"R0=", "R1=", "R2="};
constexpr const char* kBonusPattern = "BONUS WIN: %s";
}  // namespace

CReelSheetHistory::CReelSheetHistory(CResData* res, GamestxtCFVModule* game, const char* viewName, int32_t images,
                                     int32_t winTexts)
    : CGameHistoryDisplay(res, game),
      m_pViewName(viewName),
      m_Rounds(viewName, winTexts),
      m_Images(static_cast<size_t>(images), nullptr) {}
CReelSheetHistory::~CReelSheetHistory() = default;

int32_t CReelSheetHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  // A null record asks for the header row instead of a parsed record.
  if (record) return CGameHistoryDisplay::ParseHistoryData(record, rows);
  return m_Rounds.Header(*this, rows);
}

int32_t CReelSheetHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  return m_Rounds.Round(*this, record, rows);
}

CBitmap* CReelSheetHistory::GetImage(int32_t i) const {
  return i >= 0 && i < static_cast<int32_t>(m_Images.size()) ? m_Images[static_cast<size_t>(i)] : nullptr;
}

int32_t CReelSheetHistory::CutImages() {
  CHistoryDataChunk data(GetLocalResources());
  // Without a data chunk nothing is cut and every image stays null, so ShowReels later leaves all
  // reels unchanged.
  if (!data.In()) return 1;
  data.EnterFirstChunk();
  CReelSheet sheet;
  // ReadSheetKeys runs after the sheet loads and before any cut, so PlaceOf can use what it reads.
  if (!sheet.Load(data, m_pViewName, "REELBITMAP", "REELBMWIDTH", "REELBMHEIGHT") || !ReadSheetKeys(data)) return 0;
  for (size_t i = 0; i < m_Images.size(); ++i) {
    int32_t column = 0, row = 0;
    PlaceOf(static_cast<int32_t>(i), column, row);
    m_Images[i] = sheet.Cut(GetBitmaps(), column, row);
    if (!m_Images[i]) {
      // One failed cut fails the whole InitGraphics.
      xprintf("%s::InitGraphics: Failed to allocate bitmap.", m_pViewName);
      return 0;
    }
  }
  return 1;
}

int32_t CReelSheetHistory::InitGraphics(CDialog* host) {
  if (!LoadControls(host, nullptr) || !CutImages()) return 0;
  // Every control starts hidden; the ShowRound overrides release them once a round is picked.
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

const char* CReelSheetHistory::ReelRoundText(CLList& records) {
  // All three reel controls must exist, since ShowReels uses FindControl's result without a null
  // check.
  for (int32_t k = 0; k < SLOT_REELS; ++k)
    if (!FindControl(IDC_SLOTHIST_REEL1 + k)) return nullptr;
  return FirstRoundText(records);
}

void CReelSheetHistory::ShowReels(const char* text, int32_t (*imageOfStop)(int32_t stop)) {
  for (int32_t k = 0; k < SLOT_REELS; ++k) {
    const int32_t stop = GetKeyLong(text, kSlotReelKeys[k]);
    // A stop off the sheet (a missing key reads -1) leaves the reel as it was.
    CBitmap* image = stop >= 0 && stop < static_cast<int32_t>(m_Images.size()) ? GetImage(imageOfStop(stop)) : nullptr;
    if (!image) continue;
    CControlBase* reel = FindControl(IDC_SLOTHIST_REEL1 + k);
    reel->SetFlag(CNTRL_HASBITMAP);
    SetControlFace(reel, image);
    reel->Invalidate();
  }
}

CSlotHistory::CSlotHistory(CResData* res, GamestxtCFVModule* game)
    : CReelSheetHistory(res, game, "CSlotHistory", SLOT_IMAGES, SLOT_WIN_TEXTS) {}

void CSlotHistory::PlaceOf(int32_t i, int32_t& column, int32_t& row) const {
  // Row by row: with REELNUMBMX 4, image 7 sits at column 3, row 1.
  column = i % m_ImagesPerRow;
  row = i / m_ImagesPerRow;
}

int32_t CSlotHistory::ReadSheetKeys(CHistoryDataChunk& data) {
  if (!data.FindLong("REELNUMBMX", m_ImagesPerRow)) {
    xprintf("CSlotHistory::InitGraphics: Unable to find REELNUMBMX in chunk SlotSpecific.");
    return 0;
  }
  // No image to cut (the sheet would be divided by 0 images a row).
  if (m_ImagesPerRow < 1) {
    xprintf("CSlotHistory::InitGraphics: Failed to allocate bitmap.");
    return 0;
  }
  return 1;
}

void CSlotHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = ReelRoundText(records);
  if (!text) return;
  // Stop s shows image 2s + 1: stop 0 shows image 1, stop 21 shows image 43, the last of 44.
  ShowReels(text, [](int32_t stop) { return 2 * stop + 1; });
  const auto* record = static_cast<const THistoryRecord*>(records.HeadNode()->m_pData);
  // The round number beside the reels is the first record's m_Value.
  ShowControlText(IDC_SLOTHIST_ROUND, std::to_string(record->m_Value).c_str(), 0);
  // Released after the reels are set, bringing back every control InitGraphics hid.
  SetControlState(-1, XGUI_RELEASED);
}

std::string xGp2BonusText(const char* pattern, const char* bonus) {
  // A pattern xIsCurrencyPattern rejects is replaced by the default before splicing.
  if (!xIsCurrencyPattern(pattern)) pattern = kBonusPattern;
  const std::string format(pattern);
  const size_t at = format.find("%s");
  // The bonus replaces the first "%s": "BONUS WIN: %s" with "5.00" gives "BONUS WIN: 5.00".
  return format.substr(0, at) + bonus + format.substr(at + 2);
}

CGp2History::CGp2History(CResData* res, GamestxtCFVModule* game)
    : CReelSheetHistory(res, game, "CGp2History", GP2_IMAGES, GP2_WIN_TEXTS) {}

void CGp2History::PlaceOf(int32_t i, int32_t& column, int32_t& row) const {
  // All images lie in one row, image i in column i.
  column = i;
  row = 0;
}

void CGp2History::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = ReelRoundText(records);
  if (!text) return;
  ShowReels(text, [](int32_t stop) { return stop; });
  // Released before the result texts, so the loop below can still hide them.
  SetControlState(-1, XGUI_RELEASED);
  const std::string bonus = Money(text, "BONUSWIN=");
  // A bonus win fills both result controls and WINID is not read.
  if (!bonus.empty()) {
    CResData* local = GetLocalResources();
    const std::string shown =
        xGp2BonusText(local ? local->GetResString("STR_BONUSWINSTR", kBonusPattern) : kBonusPattern, bonus.c_str());
    for (int32_t id : {IDC_GP2HIST_RESULT1, IDC_GP2HIST_RESULT2}) ShowControlText(id, shown.c_str(), 1);
    return;
  }
  const int32_t id = GetKeyLong(text, "WINID=");
  // WINID 0 and anything from GP2_WIN_TEXTS up give no text, and both result controls are hidden.
  const std::string* result = id >= 1 && id < GP2_WIN_TEXTS ? WinTexts().At(id) : nullptr;
  for (int32_t control : {IDC_GP2HIST_RESULT1, IDC_GP2HIST_RESULT2}) {
    if (result)
      ShowControlText(control, result->c_str(), 1);
    else
      SetControlState(control, XGUI_HIDDEN);
  }
}
