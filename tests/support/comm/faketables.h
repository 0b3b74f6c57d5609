// The tables of the games, as the fake user process serves them to the lobby's table list:
// "Navigator" is answered with "NumDefinedTables", "JTUpdate" with "TblLst" and one "Table" record
// per table of the range asked (of the kind asked; kind 5, a room's list, takes every kind); announcements (state 3) and "Seats" changes go out when the test
// orders them. Demo() is the content every later lobby test and screenshot talks to.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CFakeUserProcess;
class CKCBL;

// The text of a record as a node sends it.
std::string RecordText(CKCBL& record);

struct SFakeSeat {
  int32_t m_State = 0;  // 0 free; else 1 + the icon (low byte its row, the rest its number)
  int32_t m_PlayerId = 0;
  std::string m_Name;
};

struct SFakeTable {
  int32_t m_Id = 0;
  int32_t m_State = 1;
  int32_t m_Kind = 0;
  int32_t m_Option0 = 0;
  std::array<int32_t, 7> m_Settings{};
  std::vector<SFakeSeat> m_Seats;
};

class CFakeTables {
 public:
  // About 60 tables across the three blackjack games (bases 1020000, 1021000, 1022000), of mixed
  // kinds, limits and fill, with players' names.
  static CFakeTables Demo();

  // A game of count tables of kind 0, numbered from 1, seats filled by a fixed pattern.
  void AddGame(int32_t gameBaseId, int32_t count, int32_t seatCount);
  // Adds the table or replaces the one of its id.
  void SetTable(const SFakeTable& table);
  const SFakeTable* Find(int32_t tableId) const;
  size_t Count() const { return m_Tables.size(); }

  // Answers the list's requests through the fake from now on. The model must outlive the fake.
  void Serve(CFakeUserProcess& fake);
  std::vector<std::string> AnswerNavigator(const std::string& request) const;
  std::vector<std::string> AnswerUpdate(const std::string& request) const;

  // A table the server announces by itself (state 3), added to the model and pushed.
  bool Announce(CFakeUserProcess& fake, SFakeTable table);
  // A seat changes; the table's "Seats" record is pushed.
  bool ChangeSeat(CFakeUserProcess& fake, int32_t tableId, int32_t seat, const SFakeSeat& change);

  // The orders of the hosted fake, after the word "tables":
  //   demo | game BASE COUNT SEATS | table ID KIND SEATS [SETTING x 7] | announce ID KIND SEATS
  //   | seat ID SEAT STATE PLAYER NAME
  // "table" adds a table of free seats without a word to the client; "announce" pushes it.
  // The first order also starts serving.
  bool Order(CFakeUserProcess& fake, const std::vector<std::string>& words);

  // The records as they go out.
  static std::string TableRecord(const SFakeTable& table);
  static std::string SeatsRecord(const SFakeTable& table);

 private:
  std::map<int32_t, SFakeTable> m_Tables;  // by id, so ranges come in id order
  bool m_Serving = false;
};
