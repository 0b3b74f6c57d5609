// The two replies of the player-protection service as the client reads them: the limits ("SC_
// GetPlayerProtectionLimits" with the chunk "PlayerProtectionLimits", one item of four texts per
// limit) and the settings ("SC_PlayerProtectionGetSettings" with "PlayerProtectionSettings").
// They come from the server: any item may be missing, short or of another kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CKCBL;
class CPlayerProtectionDialog;

struct SProtectionLimitText {
  std::string m_Name, m_Value, m_Pending, m_Note;
};

// The items of at least four texts, in order (the rest are passed over); 0 when the record is
// not a limits reply.
int32_t xReadProtectionLimits(CKCBL& record, std::vector<SProtectionLimitText>& rows);
// The six settings in SetSettings' order; a value that is missing or no number keeps what the
// array held. 0 when the record is not a settings reply.
int32_t xReadProtectionSettings(CKCBL& record, int32_t (&values)[6]);

// Reads either reply into the dialog (SetLimit per row, SetSettings with the values the dialog
// had for missing ones); 0 when the record is neither.
int32_t xPassProtectionReply(CKCBL& record, CPlayerProtectionDialog& dialog);
