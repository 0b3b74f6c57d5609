// The requests of the player-protection limits on the info node: one KCBL record each, whose
// first item is the request's "CS_..." = 1 (a long).
#pragma once

#include <cstdint>

class CCommNode;

// Record keywords of the requests and the replies.
inline constexpr const char PROT_GET_SETTINGS[] = "CS_GetPlayerProtectionSettings";
inline constexpr const char PROT_GET_LIMITS[] = "CS_GetPlayerProtectionLimits";
inline constexpr const char PROT_SET_LIMITS[] = "CS_SetPlayerProtectionLimits";
inline constexpr const char PROT_CHUNK_LOSSES[] = "SetTotalLosses";
inline constexpr const char PROT_CHUNK_SESSION[] = "SetMaxSessionTime";
inline constexpr const char PROT_CHUNK_EXCLUSION[] = "SetSelfExclusion";
inline constexpr const char PROT_CLEAR_LOSSES[] = "ClearTotalLosses";
inline constexpr const char PROT_CLEAR_SESSION[] = "ClearMaxSessionTime";
inline constexpr const char PROT_CLEAR_EXCLUSION[] = "ClearSelfExclusion";
inline constexpr const char PROT_REPLY_LIMITS[] = "SC_GetPlayerProtectionLimits";
inline constexpr const char PROT_REPLY_LIMITS_CHUNK[] = "PlayerProtectionLimits";
inline constexpr const char PROT_REPLY_SETTINGS[] = "SC_PlayerProtectionGetSettings";
inline constexpr const char PROT_REPLY_SETTINGS_CHUNK[] = "PlayerProtectionSettings";
// The settings reply's longs, in the order SetSettings takes them.
inline constexpr const char* PROT_SETTINGS_ITEMS[] = {"PendingDays", "MinTotalLossPerDay", "MinTotalLossPerWeek",
                                                      "MinTotalLossPerMonth", "MinMaxSessionTime", "MaxSelfExclusion"};

// One value of a set chunk: its key and the value the player entered.
struct SProtectionValue {
  const char* m_Key;
  int32_t m_Entered;
};

// 1 when sent; 0 without a node or when the record cannot be built or sent.
int32_t xSendProtectionGet(CCommNode* node, const char* request);
// The set request with its chunk; only values above 0 are written ("%d"), and the chunk goes out
// even when none is.
int32_t xSendProtectionSet(CCommNode* node, const char* chunk, const SProtectionValue* values, int32_t count);
// The set request with the removal item clearItem = 1.
int32_t xSendProtectionClear(CCommNode* node, const char* clearItem);
