// The local user process's connection to the player database "c2user.stova".
#pragma once

#include "stova/stova.h"

class CUserDatabase : public CStovaConn {
 public:
  CUserDatabase() = default;
  ~CUserDatabase() override;
};
