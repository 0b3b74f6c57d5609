// The three-reel slots drawn from a sheet of reel images: the slot (1080, 44 images, reel stop s
// showing image 2s + 1, the round number beside the reels) and Gp2 (1040, 22 images in a row,
// stop s showing image s, a bonus win or the result text beside the reels). A row per round with
// the denomination, coins, bet, result text, win and new balance; the rounds are numbered in
// their records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamehistorydisplay.h"
#include "reelrounds.h"

class CHistoryDataChunk;

inline constexpr int32_t SLOT_IMAGES = 44;
inline constexpr int32_t SLOT_WIN_TEXTS = 10;
inline constexpr int32_t GP2_IMAGES = 22;
inline constexpr int32_t GP2_WIN_TEXTS = 24;
inline constexpr int32_t SLOT_REELS = 3;

enum : int32_t {
  IDC_SLOTHIST_ROUND = 2301,
  IDC_SLOTHIST_REEL1 = 2302,  // to 2304
  IDC_GP2HIST_RESULT1 = 2305,
  IDC_GP2HIST_RESULT2 = 2306,
};

// The two views' common part: the sheet's images and the reels showing them.
class CReelSheetHistory : public CGameHistoryDisplay {
 public:
  CReelSheetHistory(CResData* res, GamestxtCFVModule* game, const char* viewName, int32_t images, int32_t winTexts);
  ~CReelSheetHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;

  CBitmap* GetImage(int32_t i) const;

 protected:
  // Image i's column and row of the sheet.
  virtual void PlaceOf(int32_t i, int32_t& column, int32_t& row) const = 0;
  // Further keys of the sheet; 0 when one is missing.
  virtual int32_t ReadSheetKeys(CHistoryDataChunk&) { return 1; }
  // The first record's text when the reels exist; null otherwise.
  const char* ReelRoundText(CLList& records);
  // Each reel whose image of its stop exists shows it; the others stay as they were.
  void ShowReels(const char* text, int32_t (*imageOfStop)(int32_t stop));
  const CWinTexts& WinTexts() const { return m_Rounds.WinTexts(); }

 private:
  int32_t CutImages();

  const char* m_pViewName;
  CReelRounds m_Rounds;
  std::vector<CBitmap*> m_Images;
};

class CSlotHistory : public CReelSheetHistory {
 public:
  CSlotHistory(CResData* res, GamestxtCFVModule* game);
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

 protected:
  void PlaceOf(int32_t i, int32_t& column, int32_t& row) const override;
  int32_t ReadSheetKeys(CHistoryDataChunk& data) override;

 private:
  int32_t m_ImagesPerRow = 0;
};

// "BONUSWIN=" into STR_BONUSWINSTR (a pattern of one "%s"; any other is taken as the default
// "BONUS WIN: %s").
std::string xGp2BonusText(const char* pattern, const char* bonus);

class CGp2History : public CReelSheetHistory {
 public:
  CGp2History(CResData* res, GamestxtCFVModule* game);
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

 protected:
  void PlaceOf(int32_t i, int32_t& column, int32_t& row) const override;
};
