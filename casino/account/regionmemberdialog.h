// The member details of the "QRN" casino: the fourth address line is the player's region, which
// a real-money player must give; saving asks no confirmation and checks only the nickname; and
// two buttons open the player's member page (312) and the change of his password (314) on the
// casino's site, for the external id the server's extra details name.
#pragma once

#include <cstdint>

#include "casino/account/memberids.h"
#include "casino/account/memberinfo.h"

inline constexpr int32_t IDC_MEMBER_REGION = IDC_MEMBER_ADDRESS4;
inline constexpr int32_t IDC_MEMBER_MEMBERPAGE = 312;
inline constexpr int32_t IDC_MEMBER_PASSWORDPAGE = 314;
inline constexpr int32_t STR_MEMBER_REGION_ERROR = 10305;
inline constexpr int32_t STR_MEMBER_PAGE_URL = 10517;

class CRegionMemberDialog : public CMemberInfo {
 public:
  CRegionMemberDialog() = default;
  ~CRegionMemberDialog() override = default;

  int32_t GetWindowData() override;
  int32_t ShowConfirmation() override;
  int32_t Create(TWinCallback callback) override;
  int32_t CheckFirstName() override { return 1; }
  int32_t CheckLastName() override { return 1; }
  int32_t CheckAddress() override { return 1; }
  int32_t CheckPostalCode() override { return 1; }
  int32_t CheckCity() override { return 1; }
  int32_t CheckCountry() override { return 1; }
  int32_t CheckContact1() override { return 1; }
  int32_t CheckContact2() override { return 1; }
  int32_t CheckBirthDate() override { return 1; }

 private:
  static void RegionCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  // The page of that button, when the extra details name the player and an address is known.
  void OpenPage(int32_t controlId) const;
};
