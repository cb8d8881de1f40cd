# The C library's exported names come from its header, the one place they
# are declared: a function declared there with VOK_API is exported, and
# the tests of the DLL and the .so expect exactly these names.

# The names of the functions the header declares with VOK_API, in order.
function(vok_header_exports header out)
  file(STRINGS ${header} lines REGEX "^VOK_API ")
  set(names)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "[ *](vok_[a-z0-9_]+)\\(")
      message(FATAL_ERROR "${header}: no function name in '${line}'")
    endif()
    list(APPEND names ${CMAKE_MATCH_1})
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${header}: no VOK_API declaration")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# A module-definition file exporting `names` from the DLL `library`.
function(vok_write_def file library)
  set(text "LIBRARY ${library}\nEXPORTS\n")
  foreach(name IN LISTS ARGN)
    string(APPEND text "    ${name}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()
