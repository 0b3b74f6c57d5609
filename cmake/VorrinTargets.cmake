# Sources of a library are every .cpp below its folder; a new component folder needs no build edit.
function(vorrin_glob_sources out dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# Shared libraries and programs of the install folder find each other through $ORIGIN.
function(vorrin_dist_target target)
  set_target_properties(${target} PROPERTIES
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN"
    CXX_VISIBILITY_PRESET default)
endfunction()

# The tools the build runs to make the shipped files (the font renderer, the table's layout, the
# installation's packer). VORRIN_HOST_TOOLS names the tools/ folder of another build of this tree
# whose copies run instead: the sanitizers' build runs the optimised build's, several times faster
# than its own instrumented ones, which it still builds for its suites (make asan).
set(VORRIN_HOST_TOOLS "" CACHE PATH "tools/ folder of an unsanitized build of this tree whose tools the build runs")
if(VORRIN_HOST_TOOLS)
  foreach(_tool makefont kavolayout installbuilder)
    if(NOT EXISTS ${VORRIN_HOST_TOOLS}/${_tool})
      message(FATAL_ERROR "VORRIN_HOST_TOOLS: no ${VORRIN_HOST_TOOLS}/${_tool} (build that tree's target hosttools first)")
    endif()
  endforeach()
endif()

# What a custom command names in COMMAND and DEPENDS to run the build's tool NAME, in VAR.
function(vorrin_build_tool var name)
  if(VORRIN_HOST_TOOLS)
    set(${var} ${VORRIN_HOST_TOOLS}/${name} PARENT_SCOPE)
  else()
    set(${var} ${name} PARENT_SCOPE)
  endif()
endfunction()

# The data the generators of tools/ draw (pictures, sounds, the tests' fixtures) is the same bytes
# whatever the compiler's flags. VORRIN_HOST_DATA names another build folder of this tree whose
# data the build copies instead of running the generators again: the sanitizers' build takes the
# optimised build's (make asan builds that build's target hostdata first).
set(VORRIN_HOST_DATA "" CACHE PATH "Build folder of this tree whose generated data the build copies")
if(VORRIN_HOST_DATA)
  get_filename_component(VORRIN_HOST_DATA "${VORRIN_HOST_DATA}" ABSOLUTE)
  set(_host_cache ${VORRIN_HOST_DATA}/CMakeCache.txt)
  if(NOT EXISTS ${_host_cache})
    message(FATAL_ERROR "VORRIN_HOST_DATA: ${VORRIN_HOST_DATA} is no configured build folder")
  endif()
  file(STRINGS ${_host_cache} _host_home REGEX "^CMAKE_HOME_DIRECTORY:")
  string(REGEX REPLACE "^[^=]*=" "" _host_home "${_host_home}")
  if(NOT _host_home STREQUAL PROJECT_SOURCE_DIR)
    message(FATAL_ERROR "VORRIN_HOST_DATA: ${VORRIN_HOST_DATA} builds ${_host_home}, not ${PROJECT_SOURCE_DIR}")
  endif()
endif()
# Everything vorrin_generated_data makes, for a build that copies it from this one.
add_custom_target(hostdata)

# add_custom_command(OUTPUT <files> COMMAND ...) of a generator whose files are data, which target
# hostdata builds. Under VORRIN_HOST_DATA the files are copied from that build instead. FOLDER
# <dir> first: the generator writes the whole folder and OUTPUT names only its stamp.
function(vorrin_generated_data)
  set(_args ${ARGN})
  set(_folder "")
  if(ARGV0 STREQUAL "FOLDER")
    list(POP_FRONT _args _keyword _folder)
  endif()
  list(FIND _args COMMAND _command_at)
  math(EXPR _count "${_command_at} - 1")
  list(SUBLIST _args 1 ${_count} _outputs)
  set(_copies "")
  set(_host_files "")
  if(_folder)
    vorrin_host_file(_host_folder ${_folder})
    list(APPEND _copies COMMAND ${CMAKE_COMMAND} -E copy_directory ${_host_folder} ${_folder})
  endif()
  set(_dirs "")
  foreach(_out ${_outputs})
    get_filename_component(_dir ${_out} DIRECTORY)
    list(APPEND _dirs ${_dir})
    vorrin_host_file(_host ${_out})
    list(APPEND _host_files ${_host})
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  foreach(_dir ${_dirs})
    set(_here "")
    foreach(_out _host IN ZIP_LISTS _outputs _host_files)
      get_filename_component(_out_dir ${_out} DIRECTORY)
      if(_out_dir STREQUAL _dir)
        list(APPEND _here ${_host})
      endif()
    endforeach()
    list(APPEND _copies COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${_here} ${_dir})
  endforeach()
  list(GET _outputs 0 _first)
  file(RELATIVE_PATH _first ${CMAKE_BINARY_DIR} ${_first})
  if(VORRIN_HOST_DATA)
    add_custom_command(OUTPUT ${_outputs} ${_copies} DEPENDS ${_host_files}
      COMMENT "Copying ${_first} and the rest of its generator's data from ${VORRIN_HOST_DATA}" VERBATIM)
  else()
    add_custom_command(${_args})
  endif()
  string(MAKE_C_IDENTIFIER "data_${_first}" _target)
  add_custom_target(${_target} DEPENDS ${_outputs})
  add_dependencies(hostdata ${_target})
endfunction()

# The file of VORRIN_HOST_DATA in the place of FILE of this build, in VAR.
function(vorrin_host_file var file)
  file(RELATIVE_PATH _rel ${CMAKE_BINARY_DIR} ${file})
  if(_rel MATCHES "^\\.\\./")
    message(FATAL_ERROR "vorrin_generated_data: ${file} is outside the build folder")
  endif()
  set(${var} ${VORRIN_HOST_DATA}/${_rel} PARENT_SCOPE)
endfunction()

# The folders and files TARGET's code names as macros (NAME=path ...): each defined in a source of
# the target's own and declared in a header every one of its sources reads first, never on the
# compile line, so that its objects do not change with the folder the tree is checked out in and a
# fresh checkout builds them from the compiler cache (as tests/support/testpaths.h does for the
# suites).
function(vorrin_path_macros target)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/pathmacros/${target})
  foreach(_pair ${ARGN})
    string(FIND "${_pair}" "=" _at)
    string(SUBSTRING "${_pair}" 0 ${_at} _name)
    math(EXPR _at "${_at} + 1")
    string(SUBSTRING "${_pair}" ${_at} -1 _value)
    file(GENERATE OUTPUT ${_dir}/${_name}.h CONTENT
      "// Written by the build (vorrin_path_macros).\n#pragma once\nextern const char kPathOf${_name}[];\n#define ${_name} kPathOf${_name}\n")
    file(GENERATE OUTPUT ${_dir}/${_name}.cpp CONTENT
      "// Written by the build (vorrin_path_macros).\nextern const char kPathOf${_name}[] = \"${_value}\";\n")
    target_sources(${target} PRIVATE ${_dir}/${_name}.cpp)
    target_compile_options(${target} PRIVATE "SHELL:-include ${_name}.h")
  endforeach()
  target_include_directories(${target} PRIVATE ${_dir})
endfunction()
