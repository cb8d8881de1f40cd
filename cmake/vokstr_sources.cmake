# The library's own sources, shared by the plug-in, the C library, the
# tests, the fuzz targets and the benchmarks.

# The text core, which knows no host: byte classes, the block scan and its
# kernels, on byte spans.
set(VOK_ENGINE_SOURCES
  sjis/debug_check.cpp
  sjis/upper_ascii.cpp
  sjis/classify.cpp
  sjis/scan_scalar.cpp
  sjis/scan_sse2.cpp
  sjis/scan_avx2.cpp
  sjis/scan_neon.cpp
  sjis/scan_avx512.cpp
  sjis/cpu_features.cpp
  sjis/scan_kernels.cpp
  sjis/separator_scan.cpp
  sjis/short_scan.cpp
  sjis/huge_pages.cpp
)

# The plug-in's operations over the core: the four text methods with the
# host's statuses and limits, and their output block.
set(VOK_OPS_SOURCES
  ops/count_fields.cpp
  ops/nth_field.cpp
  ops/output_buffer.cpp
  ops/replace_occurrences.cpp
)

# The plug-in over the core: entry point, method table, host services.
set(VOK_PLUGIN_SOURCES
  plugin/plugin_main.cpp
  plugin/method_table.cpp
  plugin/host_services.cpp
  plugin/str_state.cpp
  plugin/kept_output.cpp
  plugin/result_string.cpp
  plugin/text_methods.cpp
)

# The C library over the core (include/vokstr.h).
set(VOK_CAPI_SOURCES
  capi/piece_walk.cpp
  capi/low_byte_run.cpp
  capi/occurrences.cpp
  capi/search_cursor.cpp
  capi/replacement.cpp
  capi/validate.cpp
  capi/csv_buffer.cpp
  capi/csv_cut.cpp
  capi/csv_reader.cpp
  capi/csv_split.cpp
  capi/csv_api.cpp
  capi/vokstr_api.cpp
  capi/cp932_tables.cpp
  capi/decode.cpp
  capi/encode.cpp
  capi/inspect.cpp
  capi/blocks_avx2.cpp
  capi/conversion_api.cpp
)

# Everything the fuzz targets compile with their own flags.
set(VOK_CORE_SOURCES ${VOK_PLUGIN_SOURCES} ${VOK_OPS_SOURCES}
    ${VOK_ENGINE_SOURCES} ${VOK_CAPI_SOURCES})

# Each vector kernel is built for its own instruction set; `prefix` is
# where the sources are named from (empty, or an absolute folder), `dirs`
# the folders whose targets compile them.
function(vok_kernel_flags prefix)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86|x86_64|AMD64|i[3-6]86)$")
    set_source_files_properties(${prefix}sjis/scan_sse2.cpp
      TARGET_DIRECTORY ${ARGN} PROPERTIES COMPILE_OPTIONS "-msse2")
    # TZCNT (BMI1) finds a block's hits in 64-bit builds; the 32-bit one
    # does without it, which measured up to 7% faster there (its 64-bit
    # masks are pairs of registers).
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      set(avx2_flags "-mavx2;-mpopcnt;-mbmi")
    else()
      set(avx2_flags "-mavx2;-mpopcnt")
    endif()
    set_source_files_properties(${prefix}sjis/scan_avx2.cpp
      TARGET_DIRECTORY ${ARGN} PROPERTIES COMPILE_OPTIONS "${avx2_flags}")
    set_source_files_properties(${prefix}capi/blocks_avx2.cpp
      TARGET_DIRECTORY ${ARGN} PROPERTIES COMPILE_OPTIONS "-mavx2;-mpopcnt")
    # Only where the kernel is carried (VOK_CARRIES_AVX512: 64-bit x86
    # outside Windows); elsewhere the file compiles to nothing, and none of
    # it may be built for an instruction set the processor may lack (a
    # copy of the scalar table made there once ran AVX-512 stores at load,
    # and loading the DLL faulted on processors without AVX-512).
    if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND NOT WIN32)
      set_source_files_properties(${prefix}sjis/scan_avx512.cpp
        TARGET_DIRECTORY ${ARGN} PROPERTIES COMPILE_OPTIONS
        "-mavx512f;-mavx512bw;-mavx512vl;-mavx512vbmi;-mavx512vbmi2;-mpopcnt;-mbmi;-mbmi2")
    endif()
  endif()
endfunction()
