// The picture files the resource scripts cut their bitmaps from, decoded once per process: a
// program that starts its client again and again (the tests do, a few hundred times) loads the
// same packs each time, and decoding their pictures was a quarter of its work. A file is known by
// its identity on disk (ostrel/files/fileidentity.h), never by its name alone: a changed, replaced
// or damaged file is decoded again, and refused as before when it does not decode. A file written
// in the last seconds is decoded every time until it has settled.
#pragma once

#include <cstdint>
#include <memory>

class CBitmap;

// The decoded picture of the file, shared with every other load of it while it stays the same;
// null when it does not load (noted as an unloadable file, as every failed picture load is). The
// picture must not be changed: it is a source to copy from.
std::shared_ptr<const CBitmap> xLoadSharedPicture(const char* file);

struct SSharedPictureCounts {
  uint64_t m_Decoded;  // loads that decoded their file
  uint64_t m_Shared;   // loads that took an earlier decode
};
SSharedPictureCounts xSharedPictureCounts();
