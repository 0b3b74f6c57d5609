// Record files a run keeps in memory when the disk will not take them (a folder the player may not
// write, a full disk, a file that is not his): the write that failed is kept as text, every later
// read of the file in this process gets that text, and the program's handler tells the player
// why, once for each folder and cause. The player plays on with what he set; the file on disk
// stays as it was.
//
// Only a program that registers a handler keeps anything (the casino). Elsewhere (the installer,
// whose work is to write files) a write that fails stays a failure.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/fileproblem.h"

class CKCBL;

enum : int32_t { KCBL_KEPT_FAILED = 0, KCBL_KEPT_WRITTEN = 1, KCBL_KEPT_IN_MEMORY = 2 };

// Told the cause and the full name of the first file of a folder that could not be written with
// that cause.
using TKCBLKeptHandler = void (*)(EFileProblem problem, const std::string& file);
void xKCBLKeptSetHandler(TKCBLKeptHandler handler);

// Saves the record as the file (replacing it whole): KCBL_KEPT_WRITTEN; when the disk refuses
// and a handler is registered, the text is kept for the run: KCBL_KEPT_IN_MEMORY; else
// KCBL_KEPT_FAILED.
int32_t xKCBLSaveOrKeep(CKCBL& record, const char* fileName);
// The text kept for the file in this run, when there is one.
bool xKCBLKeptText(const char* fileName, std::string& text);
// Loads the record from what this run keeps for the file, else from the file: 1 when it reads.
int32_t xKCBLLoadKept(CKCBL& record, const char* fileName);
// Whether the file's content lives in memory for this run.
bool xKCBLIsKept(const char* fileName);
// Forgets what memory holds and who was told (a new run).
void xKCBLKeptReset();
