/*
 * Runs Python tools from the test tools folder as oracles for what the C++ code computes.
 * RunPythonTool passes its input through a file in a temporary folder and returns the script's
 * stdout as lines. PythonFileCrcs runs one script over many files and reads one hex value per
 * path, in order.
 */
#include "support/pyoracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "support/pythonprogram.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

std::vector<std::string> RunPythonTool(const std::string& script, const std::string& input) {
  CTempDir dir;
  WriteWholeFile(dir.File("in.txt"), input);
  // Every argument is wrapped in single quotes for the shell, and stdout is redirected into
  // out.txt.
  std::string command = "'" + PythonProgram() + "' '" + std::string(VORRIN_TEST_TOOLS_DIR) + "/" + script + "' '" +
                        dir.File("in.txt") + "' > '" + dir.File("out.txt") + "'";
  int status = std::system(command.c_str());
  // A nonzero status records a test failure but lets the test go on, with no lines.
  if (status != 0) {
    ADD_FAILURE() << "python3 " << script << " failed with status " << status;
    return {};
  }
  std::vector<std::string> lines;
  std::istringstream text(ReadWholeFile(dir.File("out.txt")));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::map<std::string, uint32_t> PythonFileCrcs(const std::vector<std::string>& paths) {
  std::string command = "'" + PythonProgram() + "' '" + std::string(VORRIN_TEST_TOOLS_DIR) + "/crc32_bzip2.py' 0x04C11DB7";
  for (const std::string& p : paths) command += " '" + p + "'";
  std::map<std::string, uint32_t> crcs;
  FILE* pipe = popen(command.c_str(), "r");
  // If the shell cannot be started, the map comes back empty.
  if (!pipe) return crcs;
  unsigned value = 0;
  // Values are matched to paths by order; reading stops at the first value that does not parse,
  // which leaves the remaining paths out of the map.
  for (size_t i = 0; i < paths.size() && std::fscanf(pipe, "%x", &value) == 1; ++i) crcs[paths[i]] = value;
  pclose(pipe);
  return crcs;
}
