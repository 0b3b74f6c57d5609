// The poker table service as the fake user process plays it for the poker lobby: the poker tables
// of one or more games (and for-fun tables), each with its sixteen values, its seated players and
// its waiting list. The poker commands are answered with "Poker" chunks:
//   "PokerList" (TableType = a game id, or 9999 for the for-fun tables)  kind 0 per table listed
//   "PokerTable" (TableId)                                               kind 0 of that table
//   "PokerDetails" (TableId)                                             "NUMSEATS", kind 2
//   "PokerGetWaitlist" (TableId)                                         kind 3
//   "PokerJoinWaitList" (TableId)                                        the player joins the list
//   "PokerUpdate" (TableId)                                              kind 1
//   "PokerPlay" (TableId)                                                the next scripted answer
// "PokerPlay" is answered by the answers the test scripted, one per play, in order: a grant or a
// refusal as "RequestAnswer", or as "ProcessCreated"; once they are used up every play is granted.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CFakeUserProcess;

struct SFakePokerTable {
  int32_t m_Id = 0;
  int32_t m_LimitKind = 0;
  int32_t m_LowLimit = 1;
  int32_t m_HighLimit = 2;
  std::string m_Option1 = "0.50";  // money values as their texts
  std::string m_Option2 = "1.00";
  int32_t m_Option3 = 0;
  int32_t m_Seats = 10;
  std::string m_MaxRake = "3.00";
  std::string m_Value10 = "0.00";
  std::string m_AveragePot = "12.40";
  double m_HandsPerHour = 64.5;
  double m_PlayersFlop = 31.25;
  bool m_ForFun = false;
  std::string m_Name;
  // Per seat: the player's name ("" free) and icon code.
  std::vector<std::pair<std::string, int32_t>> m_Players;
  std::vector<std::string> m_Waitlist;

  int32_t Seated() const;
  int32_t Waiting() const { return static_cast<int32_t>(m_Waitlist.size()); }
};

class CFakePoker {
 public:
  // Eight tables of the poker game 1050 (hold'em of mixed limits, some full, some with waiting
  // lists, one of five seats) and two for-fun tables.
  static CFakePoker Demo();

  // Adds the table or replaces the one of its id.
  void SetTable(const SFakePokerTable& table);
  const SFakePokerTable* Find(int32_t tableId) const;
  // What "PokerDetails" announces as "NUMSEATS": the table's seats (as at first), a count of the
  // test's (any value, bad ones too), or nothing.
  void AnnounceTableSeats() { m_Announce = EAnnounce::TableSeats; }
  void AnnounceSeats(int32_t seats) {
    m_Announce = EAnnounce::Fixed;
    m_NumSeats = seats;
  }
  void AnnounceNoSeats() { m_Announce = EAnnounce::None; }
  // The name the player joins a waiting list with.
  void SetPlayerName(const std::string& name) { m_PlayerName = name; }

  enum class EPlay { Grant, Refuse, Created, CreatedRefused, Silent };
  // The next plays' answers, after those scripted before. A grant's third value goes into its
  // "Answer" item when it is not 0; a refusal carries its message.
  void OnPlay(EPlay answer, int32_t third = 0, const std::string& message = "");

  // Answers through the fake from now on. The model must outlive the fake.
  void Serve(CFakeUserProcess& fake);

  // The orders of the hosted fake, after the word "poker":
  //   demo | numseats N|table|none | name NAME
  //   | table ID LIMITKIND LOW HIGH SEATS FORFUN NAMEHEX   (a table of free seats, the rest default)
  //   | seat ID SEAT ICON NAMEHEX | wait ID NAMEHEX
  //   | play grant [THIRD] | play refuse [MESSAGEHEX] | play created [THIRD] | play createdrefused
  //   | play silent
  // The first order also starts serving.
  bool Order(CFakeUserProcess& fake, const std::vector<std::string>& words);

  // ---- the records as they go out ----
  static std::string TableRecord(const SFakePokerTable& table);
  static std::string CountsRecord(int32_t tableId, int32_t seated, int32_t waiting);
  // "NUMSEATS" (unless numSeats is null) and the seats.
  static std::string SeatsRecord(const SFakePokerTable& table, const int32_t* numSeats);
  static std::string WaitlistRecord(const SFakePokerTable& table);
  static std::string RequestAnswer(int32_t answer, int32_t third, const std::string& message);
  static std::string ProcessCreated(int32_t answer, int32_t tableId, int32_t third);

  // What a poker command carried: its "TableId" or "TableType" (-1 without).
  static int32_t CommandValue(const std::string& record, const char* item);

 private:
  std::vector<std::string> AnswerList(const std::string& record) const;
  std::vector<std::string> AnswerTable(const std::string& record) const;
  std::vector<std::string> AnswerDetails(const std::string& record) const;
  std::vector<std::string> AnswerWaitlist(const std::string& record) const;
  std::vector<std::string> AnswerJoinWaitlist(const std::string& record);
  std::vector<std::string> AnswerUpdate(const std::string& record) const;
  std::vector<std::string> AnswerPlay(const std::string& record);

  struct SPlay {
    EPlay m_Answer;
    int32_t m_Third;
    std::string m_Message;
  };
  std::map<int32_t, SFakePokerTable> m_Tables;
  std::deque<SPlay> m_Plays;
  enum class EAnnounce { TableSeats, Fixed, None };
  EAnnounce m_Announce = EAnnounce::TableSeats;
  int32_t m_NumSeats = 0;
  std::string m_PlayerName = "vorrin";
  bool m_Serving = false;
};
