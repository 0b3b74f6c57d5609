/*
 * Reads MINPASSWORDLENGTH from the main resources' data chunk. If the resources, the chunk or the
 * item are missing, it keeps DEFAULT_MINPASSWORDLENGTH.
 */
#include "casino/account/passwordlength.h"

#include "casino/startup/clientresources.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"

uint32_t xReadMinPasswordLength() {
  uint32_t length = DEFAULT_MINPASSWORDLENGTH;
  CResData* res = GetMainResources();
  if (res && res->EnterDataChunk()) {
    uint32_t read = 0;
    if (res->GetItem("MINPASSWORDLENGTH", KULONG, &read, KEND)) length = read;
    res->ExitDataChunk();
  }
  return length;
}
