# The command that builds TARGETS in a tree of its own under this one (an
# ExternalProject's BUILD_COMMAND). Under make it is $(MAKE) itself, so that
# the sub-build shares the jobs of the make that runs it instead of running
# one at a time; other generators build it with cmake --build.
#   teskaro_sub_build(RESULT BINARY_DIR TARGET...)
function(teskaro_sub_build result dir)
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(${result} "$(MAKE)" -C ${dir} ${ARGN} PARENT_SCOPE)
  else()
    set(${result} ${CMAKE_COMMAND} --build ${dir} --target ${ARGN} PARENT_SCOPE)
  endif()
endfunction()
