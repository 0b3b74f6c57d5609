// "cam.cas": the campaign code the player gave (or 100 blanks when none was asked for), sent
// with every login.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr const char CAMPAIGN_FILE[] = "cam.cas";
inline constexpr size_t CAMPAIGN_CODE_MAX = 100;

// Clears code (CAMPAIGN_CODE_MAX + 1 bytes) and reads one text of at most CAMPAIGN_CODE_MAX
// characters into it, always terminated; 1 when the file could be opened and read.
int32_t ReadCampaignFile(char* code);
// "cam.cas" made anew with exactly CAMPAIGN_CODE_MAX bytes: the code, zero-filled behind it. 1 when
// every byte reached the file.
int32_t WriteCampaignFile(const char* code);
