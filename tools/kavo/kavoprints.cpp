/*
 * Parses one sector per non-blank line into a single list, dropping each line's leading table name
 * and anything after the fourth number; the first bad line fails the whole read and leaves prints
 * untouched.
 */
#include "kavoprints.h"

#include <cmath>
#include <fstream>
#include <sstream>

bool xReadPrints(const std::string& path, std::vector<SPrintSector>* prints, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  std::vector<SPrintSector> out;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string table;
    SPrintSector p;
    // Each sector must be finite, with Inner at least 0, Outer at least Inner, and From to To
    // spanning 0 to 360 degrees: 350 to 380 passes, 10 to 400 fails.
    if (!(fields >> table >> p.Inner >> p.Outer >> p.From >> p.To) || !std::isfinite(p.Inner) || !std::isfinite(p.Outer) ||
        !std::isfinite(p.From) || !std::isfinite(p.To) || p.Inner < 0 || p.Outer < p.Inner || p.To < p.From ||
        p.To - p.From > 360) {
      *error = path + ":" + std::to_string(number) + ": not a printed sector";
      return false;
    }
    out.push_back(p);
  }
  *prints = std::move(out);
  return true;
}
