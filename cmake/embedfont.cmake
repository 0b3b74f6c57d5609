# Writes the font file IN (XBF) as a C++ source OUT holding its bytes, for a font a library keeps
# inside itself. The build stops when the file is no font of the shape the loader reads: a chunk
# file "XIFF" holding an "XBF" chunk with its "HEADER", "LETTER DATA" and "FONT BITMAP".
# cmake -DIN=... -DOUT=... -DNAME=... -P embedfont.cmake
cmake_minimum_required(VERSION 3.20)
file(READ ${IN} _hex HEX)
string(LENGTH "${_hex}" _digits)
math(EXPR _bytes "${_digits} / 2")
if(_bytes LESS 1024)
  message(FATAL_ERROR "${IN}: ${_bytes} bytes, no font")
endif()
# The head is binary (names between NUL bytes): compared as hexadecimal text.
file(READ ${IN} _head LIMIT 64 HEX)
foreach(_part "XIFF" "XBF" "HEADER" "LETTER DATA")
  string(HEX "${_part}" _part_hex)
  string(FIND "${_head}" "${_part_hex}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "${IN}: no ${_part} where a font has it")
  endif()
endforeach()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _list "${_hex}")
string(REGEX REPLACE "(0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],)" "\\1\n" _list "${_list}")
file(WRITE ${OUT}.part "// Written by the build from ${NAME}.xbf (cmake/embedfont.cmake); not kept in the tree.\n"
  "#include <cstddef>\n#include <cstdint>\n\n"
  "extern const uint8_t k${NAME}Font[] = {\n${_list}};\n"
  "extern const size_t k${NAME}FontSize = ${_bytes};\n")
file(RENAME ${OUT}.part ${OUT})
