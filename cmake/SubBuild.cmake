# The command that builds TARGETs in a sub-build's folder DIR, into OUT for
# ExternalProject's BUILD_COMMAND. Under make it is $(MAKE), which hands the
# sub-build the jobserver of the make above, so that it builds in parallel
# within the jobs given to the whole build (a plain cmake --build there runs
# one job at a time).
#   teskaro_sub_build(OUT DIR TARGET...)
function(teskaro_sub_build out dir)
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(${out} $(MAKE) -C ${dir} ${ARGN} PARENT_SCOPE)
  else()
    set(${out} ${CMAKE_COMMAND} --build ${dir} --target ${ARGN} PARENT_SCOPE)
  endif()
endfunction()
