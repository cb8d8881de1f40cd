# Writes vokhost.1 from `vokhost --help` and `--version` with help2man,
# dated with the month of this version's section in CHANGELOG.md (or
# "unreleased"), so that a build at any time gives the same page.
# cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=... -DCHANGELOG=...
#       -DVERSION=... -DOUTPUT=... -P man_page.cmake   (INCLUDE: sections
#       to add, in help2man's include format)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 TZ=UTC LC_ALL=C
          ${HELP2MAN} --no-info --section=1 --include=${INCLUDE}
          "--name=stand-in host for the vokstr Shift_JIS text plug-in"
          ${PROGRAM}
  OUTPUT_VARIABLE page
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man ${PROGRAM}: ${failed}")
endif()

file(READ ${CHANGELOG} changes)
string(REGEX REPLACE "\\." "\\\\." version_pattern "${VERSION}")
set(date unreleased)
if(changes MATCHES "\n## \\[${version_pattern}\\] - ([0-9]+)-([0-9]+)-[0-9]+")
  set(months January February March April May June July August September
      October November December)
  math(EXPR month "${CMAKE_MATCH_2} - 1")
  list(GET months ${month} name)
  set(date "${name} ${CMAKE_MATCH_1}")
endif()
string(REPLACE "\"January 1970\"" "\"${date}\"" page "${page}")
file(WRITE ${OUTPUT} "${page}")
