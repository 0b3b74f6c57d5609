// The bets of a round as the table games write them: the last field of the round text,
// "BETARRAY=", is a block packed with LZSS, UU-encoded, its line feeds written as the five
// characters "\0x0A".
#pragma once

#include <cstddef>
#include <cstdint>

// The longest "BETARRAY=" text taken (a longer one is refused whole, not cut).
inline constexpr size_t BETARRAY_MAX_TEXT = 1023;

// The block of the text's "BETARRAY=" unpacked into out (size bytes, zeroed first, so what the
// block does not reach reads 0). Refused (false, out untouched) when the key is absent, the text
// is longer than BETARRAY_MAX_TEXT, ends inside a "\0x0A", is no UU text or LZSS stream, or
// unpacks to more than size bytes: the unpacked size is counted before anything is written.
bool xUnpackBetArray(const char* text, uint8_t* out, size_t size);

// The signed 32-bit little-endian value at offset of block (size bytes); 0 past its end.
int32_t xBetArrayCount(const uint8_t* block, size_t size, size_t offset);
