/*
 * Reads the shared card-table resource script from the test data folder.
 */
#include "widgetfixture.h"

#include "support/tempdir.h"
#include "support/testpaths.h"

std::string CWidgetTest::TableScript() { return ReadWholeFile(std::string(VORRIN_TEST_DATA_DIR) + "/common/table.xrs"); }
