# The benchmark suite against peers (scripts/bench.sh runs it). Google
# Benchmark and ICU come from Debian's libbenchmark-dev and libicu-dev.
find_package(benchmark REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc data)

add_executable(vok_bench
  ${CMAKE_CURRENT_LIST_DIR}/suite_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/case_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crc32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_route.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_args.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memchr_route.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_view_route.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icu_route.cpp
  ${CMAKE_CURRENT_LIST_DIR}/answer_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/op_benchmarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/growth_benchmarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_build_benchmarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_memory.cpp
)
target_include_directories(vok_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(vok_bench PRIVATE
  vokhost_lib benchmark::benchmark ICU::uc ICU::data)
# The suite loads the plug-in built beside it.
add_dependencies(vok_bench vokstr)
