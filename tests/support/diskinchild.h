// A real disk fault for one child process: the child gets a mount namespace of its own, in which
// a folder is made read-only or becomes a small memory file system holding what it held. Only
// root may mount; elsewhere the answer says why the case is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class EChildDisk { AsItIs, ReadOnly, Small };

// An answer that starts with this tells why the child could not have its disk.
inline constexpr char kChildDiskSkip[] = "skip: ";

// Ends the child at once with the text as its answer.
using TChildAnswer = std::function<void(const std::string&)>;

// Runs work in a child whose working folder is folder, on the disk asked for (Small: a memory file
// system of size bytes); what work answered, through the TChildAnswer it was given or by returning.
std::string AnswerOnChildDisk(const std::string& folder, EChildDisk disk, uint64_t size,
                              const std::function<std::string(const TChildAnswer&)>& work);

// The bytes a memory file system needs to hold what folder holds: whole pages and one per file.
uint64_t ChildDiskRoomFor(const std::string& folder);
