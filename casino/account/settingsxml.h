// The static data of a table setting: an XML text whose root is "XML" ("XML:HIDE", "XML:JTX",
// "XML:JTY", "XML:DESC:<n>"). Only a whole document counts: text that is not XML, a truncated
// one or another root is no XML at all, so nothing half-read places or hides a setting.
#pragma once

#include <cstdint>
#include <string>

#include "casino/xml/xmldocument.h"

// Loads text into document when it is a whole document with the root "XML"; else leaves the
// document empty. True when loaded.
bool xLoadSettingsXml(const char* text, CXmlDocument& document);

// The text at path, "" when there is none.
std::string xSettingsXmlText(const CXmlDocument& document, const std::string& path);
// The number at path when its text is a decimal number that fits 32 bits (blanks around it
// allowed); false, value untouched, for anything else.
bool xSettingsXmlNumber(const CXmlDocument& document, const char* path, int32_t& value);
