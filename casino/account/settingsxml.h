// The static data of a table setting: an XML text whose root is "XML" ("XML:HIDE", "XML:JTX",
// "XML:JTY", "XML:DESC:<n>"). Only a whole document counts: text that is not XML, a truncated
// one or another root is no XML at all, so nothing half-read places or hides a setting.
#pragma once

#include "casino/xml/xmldocument.h"

// Loads text into document when it is a whole document with the root "XML"; else leaves the
// document empty. True when loaded.
bool xLoadSettingsXml(const char* text, CXmlDocument& document);
