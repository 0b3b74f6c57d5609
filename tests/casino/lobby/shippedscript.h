// The lobby suites that need the shipped main script in place of the test one: the staged
// data/xrs/mc_main.xrs copied into the test's program folder before the client starts.
#pragma once

#include <string>

#include "support/casinotest.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

class CShippedScriptTest : public CCasinoTest {
 protected:
  void SetUp() override {
    CCasinoTest::SetUp();
    UseShipped("xrs/mc_main.xrs");
  }
  // The staged file in place of the folder's.
  void UseShipped(const std::string& name) {
    m_Folder.Write(name, ReadWholeFile(std::string(VorrinDistDir()) + "/" + name));
  }
};
