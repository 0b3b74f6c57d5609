/*
 * Ends the link's connection in its destructor, before the remote-client base is torn down.
 */
#include "casino/connection/clientcommlink.h"

CClientCommLink::~CClientCommLink() { Disconnect(); }
