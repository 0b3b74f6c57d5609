// Whether a module file is whole enough to be handed to the system's loader. The loader maps each
// loadable segment where its headers say and trusts the file to hold it: a module cut behind whole
// headers (a full disk, a broken copy) is mapped past its end and faults the process on the first
// touch of a missing page, before the loader could refuse it.
#pragma once

#include <string>

// True when the file is an ELF module of this machine's kind whose header tables and loadable
// segments all lie within its size; otherwise false, with what is wrong in `why` when given.
bool PlatformModuleFileWhole(const std::string& path, std::string* why = nullptr);
