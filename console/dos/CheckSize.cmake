# A .COM image shares one 64 KB segment with its data and stack; these two
# are held under 2 KB as well, so that a build which outgrows it fails here.
set(limit 2048)
file(SIZE "${COM}" size)
if(NOT size LESS limit)
  message(FATAL_ERROR "${COM} is ${size} bytes; it must stay under ${limit}")
endif()
