/*
 * Reads each named long into its field of the keys through a table of name and target pairs.
 */
#include "casino/lobby/seatlayoutkeys.h"

#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"

const char* ReadSeatLayoutKeys(CResData& script, SSeatLayoutKeys& keys) {
  struct SKey {
    const char* m_Name;
    int32_t* m_pValue;
  };
  const SKey all[] = {{"SMALLPLAYERICONS_WIDTH", &keys.m_Sheet.m_Width},
                      {"SMALLPLAYERICONS_HEIGHT", &keys.m_Sheet.m_Height},
                      {"PLAYERICONS_MALE", &keys.m_Sheet.m_Male},
                      {"PLAYERICONS_FEMALE", &keys.m_Sheet.m_Female},
                      {"PLAYERICONS_OTHER", &keys.m_Sheet.m_Other},
                      {"NAMETAGOFFSETX", &keys.m_NameTagOffset[0]},
                      {"NAMETAGOFFSETY", &keys.m_NameTagOffset[1]},
                      {"JOINBUTOFFSETX", &keys.m_JoinButtonOffset[0]},
                      {"JOINBUTOFFSETY", &keys.m_JoinButtonOffset[1]}};
  for (const SKey& key : all) {
    // Each search starts again from the chunk's first item, so the keys may stand in the script in
    // any order. A missing key stops the reading with the fields before it already written.
    script.FirstItem();
    if (!script.GetItem(key.m_Name, KLONG, key.m_pValue, KEND)) return key.m_Name;
  }
  return nullptr;
}
