// The client's own remote link class: the broker link and the user-process link are made of it.
#pragma once

#include "ostrelcomm/commtcp.h"

class CClientCommLink : public CCommRemoteClient {
 public:
  // Disconnects before the link goes, so its nodes leave it while it still knows them.
  ~CClientCommLink() override;
  const char* GetClassNameA() override { return "CClientCommLink"; }
};
