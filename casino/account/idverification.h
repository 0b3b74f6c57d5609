// The identity document dialog (section 3400): type, number, place of issue and expiry of the
// member's document, filled from and written back into the record the caller holds. Modal.
#pragma once

#include <cstdint>

#include "ostrel/dialogs/dialog.h"

class BTable_cust_id_verification;
class CResData;

// How RunIdVerification ended.
enum : int32_t {
  IDVER_CANCELLED = 0,
  IDVER_NOTHING_ASKED = 1,  // no section 3400, or a dialog that cannot be made or filled
  IDVER_ALREADY_VALID = 2,  // no dialog shown
  IDVER_CONFIRMED = 3,      // the record holds the player's values
};

// Years the expiry list offers after "----", this year first.
inline constexpr int32_t IDVER_YEARS = 99;

class CIdVerificationDialog : public CDialog {
 public:
  enum EResult : int32_t { RESULT_OPEN = 0, RESULT_OK = 101, RESULT_CANCEL = 106 };

  CIdVerificationDialog(CResData* res, BTable_cust_id_verification* record);
  ~CIdVerificationDialog() override;

  // Builds section 3400 and fills it from the record; 0 (with a diagnostic) when it cannot.
  int32_t Open();
  int32_t Result() const { return m_Result; }
  // The controls' values into a record; 0 before the dialog is filled.
  int32_t ReadControls(BTable_cust_id_verification& into) const;

 private:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  int32_t Fill();
  // OK enabled exactly while the controls make a valid record.
  void UpdateOk();
  int32_t Selected(int32_t controlId) const;

  char m_YearTexts[IDVER_YEARS][8] = {};
  int32_t m_Filled = 0;
  int32_t m_Result = RESULT_OPEN;
  CResData* m_pRes;
  BTable_cust_id_verification* m_pRecord;
  int32_t m_ThisYear = 0;
};

// 1, 2, 3 or 0 as above. Runs the frame loop until the player answers.
int32_t RunIdVerification(CResData* res, BTable_cust_id_verification* record);
