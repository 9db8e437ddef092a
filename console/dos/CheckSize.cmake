# A .COM image shares one 64 KB segment with its data and stack.
file(SIZE "${COM}" size)
if(size GREATER 60000)
  message(FATAL_ERROR "${COM} is ${size} bytes, too large for a .COM program")
endif()
