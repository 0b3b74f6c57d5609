// "cam.cas": the campaign code the player gave (or 100 blanks when none was asked for), sent
// with every login.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files/fileproblem.h"

inline constexpr const char CAMPAIGN_FILE[] = "cam.cas";
inline constexpr size_t CAMPAIGN_CODE_MAX = 100;

// Clears code (CAMPAIGN_CODE_MAX + 1 bytes) and reads one text of at most CAMPAIGN_CODE_MAX
// characters into it, always terminated; 1 when the file could be opened and read, or when this
// run keeps a code the file could not take.
int32_t ReadCampaignFile(char* code);
// "cam.cas" made anew with exactly CAMPAIGN_CODE_MAX bytes: the code, zero-filled behind it. 1 when
// every byte reached the file. Else 0, the code kept for the rest of the run (a folder the player
// may not write, a full disk), and *problem, when asked for, says why.
int32_t WriteCampaignFile(const char* code, EFileProblem* problem = nullptr);
// Forgets a kept code (a new run, for tests).
void ForgetKeptCampaignCode();
