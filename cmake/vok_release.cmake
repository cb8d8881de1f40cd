# What a release carries: the version resource of the Windows files, the
# debug information moved out of the shipped files, and the install rules.
# Every version string comes from project(VERSION).
include(GNUInstallDirs)

option(VOK_SPLIT_DEBUG
  "Move the debug information of the plug-in and vokhost into a .debug file beside each"
  OFF)

# The name of the machine in shipped file names, and in words.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(VOK_ARCH_NAME x64)
    set(VOK_ARCH_TEXT "64-bit x86-64")
  else()
    set(VOK_ARCH_NAME x86)
    set(VOK_ARCH_TEXT "32-bit x86")
  endif()
else()
  set(VOK_ARCH_NAME ${CMAKE_SYSTEM_PROCESSOR})
  set(VOK_ARCH_TEXT ${CMAKE_SYSTEM_PROCESSOR})
endif()

# The name under which `target` ships: on Windows the architecture is in
# it (both DLLs sit side by side in one archive), on Linux it is the built
# file's own name.
function(vok_shipped_name target out)
  get_target_property(type ${target} TYPE)
  # A name of its own (the C library's DLL, whose import library names it).
  get_target_property(own ${target} VOK_SHIPPED_NAME)
  if(own)
    set(${out} ${own} PARENT_SCOPE)
  elseif(WIN32)
    if(type STREQUAL "EXECUTABLE")
      set(${out} ${target}-${VOK_ARCH_NAME}.exe PARENT_SCOPE)
    else()
      set(${out} ${target}-${VOK_ARCH_NAME}.dll PARENT_SCOPE)
    endif()
  elseif(type STREQUAL "EXECUTABLE")
    set(${out} ${target} PARENT_SCOPE)
  else()
    set(${out} ${target}${CMAKE_SHARED_LIBRARY_SUFFIX} PARENT_SCOPE)
  endif()
endfunction()

# Windows: a version resource with the project's version, the file's
# description with its architecture, and the name it ships under.
function(vok_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(VOK_RC_FILE_TYPE VFT_APP)
  else()
    set(VOK_RC_FILE_TYPE VFT_DLL)
  endif()
  set(VOK_RC_DESCRIPTION "${description} (${VOK_ARCH_TEXT})")
  set(VOK_RC_INTERNAL_NAME ${target})
  vok_shipped_name(${target} VOK_RC_FILE_NAME)
  set(rc ${PROJECT_BINARY_DIR}/resources/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # The same bytes for the same sources: no link time in the PE header.
  target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
endfunction()

# With VOK_SPLIT_DEBUG, the linked file keeps no debug information or
# symbol table: they go to <shipped name>.debug beside it, which the file
# names through a debug link (with the debug file's checksum), so that gdb
# finds it there. The debug information and any __FILE__ name the source
# folder and the build folder as `.` (the build folder's map comes last, so
# that it wins where the build lies inside the sources), and objcopy writes
# no time into a PE header: two builds of the same sources with the same
# flags, in any folders, give the same bytes.
if(VOK_SPLIT_DEBUG)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()
function(vok_split_debug target)
  if(NOT VOK_SPLIT_DEBUG)
    return()
  endif()
  # An explicit shipped name may follow the target.
  if(ARGC GREATER 1)
    set(shipped ${ARGV1})
  else()
    vok_shipped_name(${target} shipped)
  endif()
  set(debug $<TARGET_FILE_DIR:${target}>/${shipped}.debug)
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${debug}
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# cmake --install: on Windows the plug-in and vokhost under their shipped
# names, with the pages their users need (the plug-in's, vokhost's and the
# C library's) and
# CHANGELOG.md, at the top of the prefix (the layout of the Windows
# archive); on Linux vokhost and the plug-in together in lib/vokstr/
# (vokhost loads the plug-in beside itself), a link to vokhost in bin/, and
# the documents in share/doc/vokstr/: README.md, CHANGELOG.md and docs/
# beside them, as the README links it. The debug files are the component
# `debug`, installed only when asked for.
function(vok_install_rules)
  set(documents ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
  if(WIN32)
    set(dest .)
    set(doc_dest .)
    list(APPEND documents ${PROJECT_SOURCE_DIR}/docs/ide.md
         ${PROJECT_SOURCE_DIR}/docs/vokhost.md ${PROJECT_SOURCE_DIR}/docs/c.md)
  else()
    set(dest ${CMAKE_INSTALL_LIBDIR}/vokstr)
    set(doc_dest ${CMAKE_INSTALL_DOCDIR})
    list(APPEND documents ${PROJECT_SOURCE_DIR}/README.md)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${doc_dest}/docs
            COMPONENT runtime FILES_MATCHING PATTERN "*.md")
  endif()
  foreach(target vokstr vokhost)
    vok_shipped_name(${target} shipped)
    install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${dest}
            RENAME ${shipped} COMPONENT runtime)
    if(VOK_SPLIT_DEBUG)
      install(FILES $<TARGET_FILE_DIR:${target}>/${shipped}.debug
              DESTINATION ${dest} COMPONENT debug EXCLUDE_FROM_ALL)
    endif()
  endforeach()
  install(FILES ${documents} DESTINATION ${doc_dest} COMPONENT runtime)
  if(NOT WIN32)
    file(RELATIVE_PATH link_target /prefix/${CMAKE_INSTALL_BINDIR}
         /prefix/${dest}/vokhost)
    install(CODE "
      set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vokhost\")
      message(STATUS \"Installing: \${link} -> ${link_target}\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)"
      COMPONENT runtime)
  endif()
endfunction()

# cmake --install of the C library. On Windows, beside the plug-in, in c/:
# the header in c/include/, and per architecture in c/x86/ or c/x64/ the
# DLL, its MinGW import library and its .def (for MSVC's lib.exe). Elsewhere its header, libvokstr (shared and static) and
# a pkg-config file, in the usual places.
function(vok_install_c_library)
  if(WIN32)
    set(dest c/${VOK_ARCH_NAME})
    install(FILES ${PROJECT_SOURCE_DIR}/include/vokstr.h
            DESTINATION c/include COMPONENT runtime)
    install(PROGRAMS $<TARGET_FILE:vokstr_shared> DESTINATION ${dest}
            COMPONENT runtime)
    install(FILES $<TARGET_LINKER_FILE:vokstr_shared>
                  ${PROJECT_BINARY_DIR}/libvokstr-1.def
            DESTINATION ${dest} COMPONENT runtime)
    if(VOK_SPLIT_DEBUG)
      install(FILES $<TARGET_FILE:vokstr_shared>.debug DESTINATION ${dest}
              COMPONENT debug EXCLUDE_FROM_ALL)
    endif()
    return()
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/include/vokstr.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT runtime)
  install(TARGETS vokstr_static vokstr_shared COMPONENT runtime
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  if(VOK_SPLIT_DEBUG)
    install(FILES $<TARGET_FILE:vokstr_shared>.debug
            DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT debug
            EXCLUDE_FROM_ALL)
  endif()
  # The prefix found from the .pc file's own folder, wherever it is put.
  file(RELATIVE_PATH VOK_PC_TO_PREFIX
       /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/vokstr.pc.in
                 ${PROJECT_BINARY_DIR}/vokstr.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/vokstr.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT runtime)
endfunction()

