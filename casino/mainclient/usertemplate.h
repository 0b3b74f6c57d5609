// Fills a web address template with the player's details: "%KEY%" words become the values of
// SUserInformation, percent-encoded. One pass from left to right: an inserted value is never read
// again as a template, so a nickname "%PIN%" stays that text and a value cannot add a parameter.
// Unknown "%...%" words stay as they are.
//
//   %USERNAME% %FIRSTNAME% %MIDDLENAME% %LASTNAME% %ADDRESS1% %ADDRESS2% %ADDRESS3% %REGION%
//   %ZIPCODE% %TOWN% %STATE% %COUNTRY% (the name of the country code in the country list)
//   %PHONE% %EMAIL% %NICK% %ABOUT% %BIRTHDAY% %AGE% %SEX% %PIN% %REFCODE%
#pragma once

#include <string>
#include <string_view>

struct SUserInformation;

// refCode null: "%REFCODE%" is "N/A".
std::string xExpandUserTemplate(std::string_view source, const SUserInformation& info, const char* refCode);
