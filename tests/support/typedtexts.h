// Texts a person may type that the record text treats specially when they stand first or alone:
// every field that takes typed text stores and sends each of these so that it reads back byte for
// byte. Each is at most 20 bytes, so that every text field of the casino takes it whole.
#pragma once

#include <string>

struct STypedText {
  const char* m_What;  // a name for test output
  std::string m_Text;  // Windows-1252
};

inline const STypedText kTypedTexts[] = {
    {"SemicolonFirst", ";x"},
    {"SemicolonAlone", ";"},
    {"SemicolonBlank", "; a"},
    {"Wink", ";-) I like cards"},
    {"SemicolonPassword", ";secret1"},
    {"OpeningBrace", "{"},
    {"ClosingBrace", "}"},
    {"OpeningBracket", "["},
    {"ClosingBracket", "]"},
    {"BraceSemicolon", "};x"},
    {"CommaBlank", "a, b"},
    {"Equals", "a = b"},
    {"DoubleQuotes", "\"quoted\""},
    {"QuoteAlone", "\""},
    {"SingleQuotes", "'x'"},
    {"BlanksAtBothEnds", "  a b  "},
    {"Backslash", "a\\b\\"},
    {"ArrayLike", "{ 1, 2}"},
    {"RawMark", "ASCIIDATA"},
    {"Accented", "\xC9mile;\xE9"},
};

// Texts with line ends and tabs: a record field takes them, a one-line edit field does not.
inline const STypedText kRecordOnlyTexts[] = {
    {"LineEndThenSemicolon", "\nx;y"},
    {"SemicolonThenLineEnd", ";x\ny"},
    {"LineEndBeforeSemicolon", "x\n;y"},
    {"Tab", "\t;tab"},
    {"CarriageReturn", ";a\r\n"},
    {"Empty", ""},
};
