# Warnings are errors in the project's own code. They travel through the
# interface target vok_warnings, which vok_apply_warnings links to every
# compiled target defined in the project's own folders, so that code built
# from elsewhere (GoogleTest from Debian's source package) keeps its own
# flags.
add_library(vok_warnings INTERFACE)
target_compile_options(vok_warnings INTERFACE
  "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;-Wpedantic;-Wshadow;-Wconversion;-Wno-sign-conversion;-Werror>"
  # GCC 12 at -O3 reports overlapping copies inside std::string's own
  # inlined code that no caller can reach (its bounds are impossible).
  "$<$<AND:$<COMPILE_LANG_AND_ID:CXX,GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>")

# Links vok_warnings to each compiled target defined in `dir` and the
# folders below it that belong to the source tree; folders added from
# elsewhere (GoogleTest) are left alone.
function(vok_apply_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE vok_warnings)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subdir} NORMALIZE inside)
    if(inside)
      vok_apply_warnings(${subdir})
    endif()
  endforeach()
endfunction()
