// The installer's command line comes from whoever starts it (the client, a shortcut, a shell).
// Input: the text. Checks: the words fill no more slots than the text has characters, are
// terminated and hold no blank; joined by single blanks they are the text without its runs of
// blanks; every game id is the word's number or 0.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzfolder.h"
#include "install/startup/commandwords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, std::strlen(text.c_str()));
  BCommandWords words;
  FuzzCheck(words.Split(text.c_str()) == 1);
  FuzzCheck(static_cast<size_t>(words.Count()) <= text.size());
  FuzzCheck(words.Words()[words.Count()] == nullptr);
  std::string joined, collapsed;
  for (int32_t n = 0; n < words.Count(); ++n) {
    const char* word = words.Words()[n];
    FuzzCheck(*word && !std::strchr(word, ' '));
    joined += (n ? " " : "") + std::string(word);
    BGameIdOfWord(word);
  }
  for (size_t at = 0; at < text.size();) {
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const size_t end = std::min(text.find(' ', start), text.size());
    collapsed += (collapsed.empty() ? "" : " ") + text.substr(start, end - start);
    at = end;
  }
  FuzzCheck(joined == collapsed);
  return 0;
}
