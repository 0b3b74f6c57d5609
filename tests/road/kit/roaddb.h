// The player database (c2user.stova) as the road reads it: through SQLite's own interface, read
// only, never through the system's database library, so that what the program booked is checked
// by another reader. Money comes back in cents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SRoadBooking {
  int64_t m_Id = 0;
  int64_t m_Amount = 0;   // cents, negative for a debit
  int32_t m_Type = 0;     // the booking type (50 stake, 54 win, 55 second hand's bonus, ...)
  int64_t m_Balance = 0;  // cents after it
};

class CRoadDatabase {
 public:
  explicit CRoadDatabase(std::string path) : m_Path(std::move(path)) {}

  // The member's balance in cents; -1 when he or the file is not there.
  int64_t Cash(const std::string& member) const;
  // His bookings, oldest first.
  std::vector<SRoadBooking> Bookings(const std::string& member) const;
  // True when every booking's balance is the one before plus its amount, starting from nothing,
  // and the last is his balance.
  bool BookingsAddUp(const std::string& member) const;
  // A text column of his details ("first_name", "last_name", ...) as stored (Windows-1252);
  // "(none)" when he, the column or the file is not there.
  std::string Detail(const std::string& member, const std::string& column) const;
  // Sets his balance (a stand-in for a player's own earlier play): false when it could not.
  bool SetCash(const std::string& member, int64_t cents) const;
  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
};

// Cents as "4,975.00" (money texts read back with CentsOf, support/tableplayer).
std::string RoadMoneyText(int64_t cents);
