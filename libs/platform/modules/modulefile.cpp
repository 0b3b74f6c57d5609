/*
 * Opens the module read-only, makes sure it is a regular file, then reads its ELF header and
 * program headers with pread and tests each offset and size against the file's length. Fail fills
 * the caller's reason and returns false, so every check is a single return, and Within guards
 * every range against wrap-around.
 */
#include "platform/modules/modulefile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

#if UINTPTR_MAX == 0xffffffffffffffffu
using TEhdr = Elf64_Ehdr;
using TPhdr = Elf64_Phdr;
using TShdr = Elf64_Shdr;
// Only a module of the process's own word size can be loaded here, so only that ELF class is
// accepted.
constexpr unsigned char kClass = ELFCLASS64;
#else
using TEhdr = Elf32_Ehdr;
using TPhdr = Elf32_Phdr;
using TShdr = Elf32_Shdr;
constexpr unsigned char kClass = ELFCLASS32;
#endif

bool Fail(std::string* why, const char* what) {
  if (why) *why = what;
  return false;
}

// Whether `count` entries of `each` bytes from `offset` lie within `size`, with no wrap-around.
bool Within(uint64_t offset, uint64_t count, uint64_t each, uint64_t size) {
  // Compares count against the room left above offset before multiplying, so the sum cannot wrap:
  // offset UINT64_MAX-8, count 2, each 8 fails here instead of wrapping to a small value; with
  // each 0, only offset itself must fit.
  if (each != 0 && count > (UINT64_MAX - offset) / each) return false;
  return offset + count * each <= size;
}

bool ReadAt(int fd, void* to, size_t bytes, uint64_t offset) {
  size_t done = 0;
  while (done < bytes) {
    const ssize_t n = pread(fd, static_cast<char*>(to) + done, bytes - done, static_cast<off_t>(offset + done));
    // A read that reaches the end of the file (0) or fails stops the check instead of looping
    // forever.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool Check(int fd, uint64_t size, std::string* why) {
  TEhdr header;
  if (size < sizeof header || !ReadAt(fd, &header, sizeof header, 0)) return Fail(why, "shorter than its header");
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return Fail(why, "not an ELF file");
  if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != ELFDATA2LSB ||
      header.e_ident[EI_VERSION] != EV_CURRENT || header.e_type != ET_DYN)
    return Fail(why, "not a module of this machine's kind");
  if (header.e_ehsize != sizeof(TEhdr)) return Fail(why, "its header is of the wrong size");
  if (header.e_phnum == 0 || header.e_phentsize != sizeof(TPhdr) ||
      !Within(header.e_phoff, header.e_phnum, sizeof(TPhdr), size))
    return Fail(why, "its program headers lie outside the file");
  // With more sections than the header can count, the first section header holds the count; its
  // own place is checked then.
  if (header.e_shoff != 0 && (header.e_shentsize != sizeof(TShdr) ||
                              !Within(header.e_shoff, header.e_shnum ? header.e_shnum : 1, sizeof(TShdr), size)))
    return Fail(why, "its section headers lie outside the file");
  // The allocation is bounded, since e_phnum is a 16-bit field and the table was already placed
  // inside the file above.
  std::vector<TPhdr> segments(header.e_phnum);
  if (!ReadAt(fd, segments.data(), segments.size() * sizeof(TPhdr), header.e_phoff))
    return Fail(why, "its program headers cannot be read");
  for (const TPhdr& segment : segments) {
    // Only loadable and dynamic segments are measured; p_filesz goes in as the entry size with a
    // count of 1, so the same overflow guard applies.
    if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC) continue;
    if (!Within(segment.p_offset, 1, segment.p_filesz, size)) return Fail(why, "a segment lies past the end of the file");
  }
  return true;
}

}  // namespace

bool PlatformModuleFileWhole(const std::string& path, std::string* why) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(why, std::strerror(errno));
  struct stat st;
  const bool whole = fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                         ? Check(fd, static_cast<uint64_t>(st.st_size), why)
                         : Fail(why, "not a regular file");
  close(fd);
  return whole;
}
