// The member details of the "KXV" casino: the player accepts the terms (308) and confirms his
// age (310) before OK is offered, and a player in the United States chooses his state from combo
// 311, whose entry n + 1 stands for state n and is kept as the number n.
#pragma once

#include <cstdint>

#include "casino/account/memberinfo.h"

inline constexpr int32_t IDC_MEMBER_ACCEPTTERMS = 308;
inline constexpr int32_t IDC_MEMBER_CONFIRMAGE = 310;
inline constexpr int32_t IDC_MEMBER_STATECOMBO = 311;
// States 1 to 52 are entries 2 to 53.
inline constexpr int32_t MEMBER_STATE_COUNT = 52;

// The state number of the state field's text: a plain decimal in 1-52; 0 for anything else.
int32_t xMemberStateNumber(const char* text);

class CAcceptTermsDialog : public CMemberInfo {
 public:
  CAcceptTermsDialog() = default;
  ~CAcceptTermsDialog() override = default;

  int32_t GetWindowData() override;
  void SetControlStates(int32_t, int32_t) override;
  int32_t Create(TWinCallback callback) override;

  void SetTermsAccepted(int32_t on) { m_TermsAccepted = on; }
  void SetAgeConfirmed(int32_t on) { m_AgeConfirmed = on; }
  int32_t TermsAccepted() const { return m_TermsAccepted; }
  int32_t AgeConfirmed() const { return m_AgeConfirmed; }

 private:
  static void TermsCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  void TakeTick(int32_t controlId, int32_t ticked);
  void ApplyCountryRule();
  void EnableOk(int32_t on);
  int32_t BothGiven() const { return m_TermsAccepted == 1 && m_AgeConfirmed == 1; }

  int32_t m_TermsAccepted = 1;
  int32_t m_AgeConfirmed = 1;
  int32_t m_FileOption = 0;
};
