# Reads a platform's platform.txt (console/<platform>/platform.txt): the
# commands of the rows of TASK into <out>_COMMANDS and their Debian packages
# into <out>_PACKAGES.
function(teskaro_platform_needs file task out)
  file(STRINGS ${file} rows REGEX "^${task} [^ ]+ [^ ]+$")
  set(commands)
  set(packages)
  foreach(row ${rows})
    string(REPLACE " " ";" words ${row})
    list(GET words 1 command)
    list(GET words 2 package)
    list(APPEND commands ${command})
    list(APPEND packages ${package})
  endforeach()
  set(${out}_COMMANDS ${commands} PARENT_SCOPE)
  set(${out}_PACKAGES ${packages} PARENT_SCOPE)
endfunction()
