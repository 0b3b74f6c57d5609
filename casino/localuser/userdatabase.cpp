#include "casino/localuser/userdatabase.h"

// Defined here so the class's virtual table lives in the client's library.
CUserDatabase::~CUserDatabase() = default;
