// Where the tests find their data, their tools and the staged programs. The folders are set in one
// source that the build writes, not on every compile line, so that a test's object does not change
// with the folder the tree is checked out in and a fresh checkout builds from the compiler cache.
#pragma once

const char* VorrinTestDataDir();
// Fixture files the build draws (tests/data mirrored in the build folder).
const char* VorrinTestBuiltDataDir();
const char* VorrinTestToolsDir();
const char* VorrinDistDir();

#define VORRIN_TEST_DATA_DIR VorrinTestDataDir()
#define VORRIN_TEST_TOOLS_DIR VorrinTestToolsDir()
#define VORRIN_DIST_DIR VorrinDistDir()
