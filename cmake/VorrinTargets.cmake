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
