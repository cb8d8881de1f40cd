# The library's own sources, shared by the plug-in, the tests, the fuzz
# targets and the benchmarks.
set(VOK_CORE_SOURCES
  plugin/plugin_main.cpp
  plugin/method_table.cpp
  plugin/host_services.cpp
  plugin/str_state.cpp
  sjis/upper_ascii.cpp
  sjis/classify.cpp
  sjis/skip_table.cpp
  sjis/search.cpp
  sjis/candidate_needle.cpp
  sjis/find_scalar.cpp
  sjis/find_sse2.cpp
  sjis/find_avx2.cpp
  sjis/cpu_features.cpp
  sjis/search_kernel.cpp
  sjis/separator_scan.cpp
  ops/count_fields.cpp
  ops/nth_field.cpp
  ops/output_buffer.cpp
  ops/result_string.cpp
  ops/replace_all.cpp
)
