// Reading a request's values, and the user record's text fields in the order requests carry
// them. Values come from the client (or anyone on the node): each is checked for presence and
// type, and texts are cut to the field they go into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stova/stovarecords.h"

class CKCBL;

// Value n of the record's current item as a text; null when missing or an array.
const char* RequestText(CKCBL& record, int32_t n);
bool RequestLong(CKCBL& record, int32_t n, int32_t& value);
bool RequestULong(CKCBL& record, int32_t n, uint32_t& value);
bool RequestBool(CKCBL& record, int32_t n, int32_t& value);

// text into field (width bytes, the zero included), cut to fit; a null text empties it.
void CopyCut(char* field, size_t width, const char* text);

// The user record's text fields in request order: 0 user name, 1 password, 2-4 first, middle
// and last name, 5-8 address lines 1-4, 9 postal code, 10 city, 11 state, 12 country code, 13-14
// contacts, 15 nickname, 16 free text, 17 birth date.
inline constexpr int32_t USER_TEXT_FIELDS = 18;
inline constexpr int32_t USER_TEXT_BIRTHDATE = 17;
// Field k of the record and its width; null outside 0-17.
char* UserTextField(c2stovaUser& user, int32_t k, size_t& width);
