// The addresses of the member pages on the casino's site, formed from a format that the server's
// extra details or the main script give and the player's external id.
#pragma once

#include <cstdint>
#include <string>

// The format with its first "%s", "%d", "%ld" or "%lu" replaced, as text, by the percent-encoded
// id; every other '%' stays as it is. 1 with the address in out when the result is a web address
// the desktop may open; 0 otherwise (out empty).
int32_t xMemberPageAddress(const std::string& format, const std::string& externalId, std::string& out);

// The address of a member page from the server's extra details: their "user_details:
// externaluserid" in "user_details:memberinfo_url", else in fallback (the script's format for the
// page). 0 (out empty) without an id, without a format, or when the result is refused as above.
int32_t xMemberPageFromDetails(const std::string& extraDetails, const std::string& fallback, std::string& out);
