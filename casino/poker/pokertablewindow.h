// The picture of one poker table: the table seen from above with its seats, the seated players'
// names and small icons, the waiting list and the table's figures. It asks for the table's
// details as it starts and takes the answers from the poker link's queue B.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "casino/lobby/seatlayoutkeys.h"
#include "casino/poker/pokertable.h"
#include "casino/poker/pokerwindows.h"

class CBitmap;
class CControlBase;
class CDialog;
class CListbox;
class CResData;
class CStatic;
struct SPokerCounts;
struct SPokerSeats;
struct SPokerWaitlist;

enum : int32_t {
  POKERTABLE_WINDOW = 570,
  POKERTABLE_PICTURE = 500,
  POKERTABLE_WAITLIST = 581,
  POKERTABLE_JOINWAITLIST = 571,
  POKERTABLE_PLAY = 573,
  POKERTABLE_CLOSE = 106,
  POKERTABLE_JOIN_BUTTON = 120,  // + seat
  POKERTABLE_NAME_TAG = 600,     // + seat
  POKERTABLE_FIG_NAME = 849,
  POKERTABLE_FIG_SEATED = 850,
  POKERTABLE_FIG_WAITING = 851,
  POKERTABLE_FIG_AVGPOT = 852,
  POKERTABLE_FIG_HANDS = 853,
  POKERTABLE_FIG_FLOP = 854,
  POKERTABLE_FIG_RAKE = 855,
  POKERTABLE_FIG_VALUE5 = 856,
  POKERTABLE_FIG_VALUE6 = 857,
  POKERTABLE_FIG_VALUE7 = 858,
  POKERTABLE_FIG_VALUE8 = 859,
  POKERTABLE_FIG_SPARE = 860,
  POKERTABLE_ICON_SHEET_STRING = 11001,
};
// Where the waiting list waits while there is nobody on it.
inline constexpr int32_t POKERTABLE_OUT_OF_SIGHT = -200;
// The turbo picture and seats are those of tables with this many seats.
inline constexpr int32_t POKERTABLE_TURBO_SEATS = 5;
// A figure's text at most (without its terminator).
inline constexpr int32_t POKERTABLE_FIGURE_LENGTH = 29;

class CPokerTableWindow : public CPokerTableWindowBase {
 public:
  CPokerTableWindow(const SPokerWindowLinks& links, const TPokerTable& table);
  ~CPokerTableWindow() override;
  CPokerTableWindow(const CPokerTableWindow&) = delete;
  CPokerTableWindow& operator=(const CPokerTableWindow&) = delete;

  // The poker script of the table's game, the window built, then "PokerDetails" with seated
  // players and "PokerGetWaitlist" with waiting ones. 0 (said in the diagnostics) when the
  // script, the window or the icon sheet cannot be had.
  int32_t Init(int32_t handedValue) override;
  int32_t Handler() override;
  void Show(int32_t show) override;
  // The counts written, every seat shown as its name says.
  void Refresh();
  void OnEvent(int32_t event, int32_t controlId);

  // ---- for the tests ----
  CDialog* GetDialog() const { return m_pDialog.get(); }
  int32_t GetSeatCount() const { return m_SeatCount; }
  bool IsTurbo() const { return m_Turbo; }
  // The seat's icon control (null for a seat without a place), its name and the icon shown.
  CStatic* SeatIcon(int32_t seat) const;
  const std::string& SeatName(int32_t seat) const { return m_Seats[static_cast<size_t>(seat)].m_Name; }
  const CBitmap* SeatPicture(int32_t seat) const { return m_Seats[static_cast<size_t>(seat)].m_pIcon.get(); }
  bool SeatPlaced(int32_t seat) const { return m_Seats[static_cast<size_t>(seat)].m_Placed; }
  const TPokerTable& GetTable() const { return m_Table; }

 private:
  struct SSeat {
    std::string m_Name;
    int32_t m_IconCode = 0;
    bool m_Placed = false;
    int32_t m_X = 0, m_Y = 0;
    CStatic* m_pIconControl = nullptr;
    std::unique_ptr<CBitmap> m_pIcon;
  };

  int32_t LoadScript();
  int32_t Build();
  int32_t ReadLayout();
  void ReadSeatPlaces(const char* key);
  int32_t LoadIconSheet();
  void PlaceWaitlist();
  void UseTurboPicture();
  int32_t MakeSeat(int32_t seat);
  void WriteFigures();
  void SetText(int32_t control, const char* text);
  void SetState(int32_t control, int32_t state);
  void ShowSeat(int32_t seat);
  void TakeCounts(const SPokerCounts& counts);
  void TakeSeats(const SPokerSeats& seats);
  void TakeWaitlist(const SPokerWaitlist& waitlist);
  void HideWaitlist();
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);

  SPokerWindowLinks m_Links;
  TPokerTable m_Table;
  int32_t m_HandedValue = 0;
  std::unique_ptr<CResData> m_pRes;
  std::unique_ptr<CDialog> m_pDialog;
  int32_t m_SeatCount = 0;
  bool m_Turbo = false;
  std::unique_ptr<CBitmap> m_pIconSheet;
  SSeatLayoutKeys m_Layout;
  std::vector<int32_t> m_SeatCoords;
  std::vector<SSeat> m_Seats;
  CListbox* m_pWaitlist = nullptr;
  int32_t m_WaitlistHome[2] = {};
};
