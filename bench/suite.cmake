# The benchmark suite against peers (scripts/bench.sh runs it). Google
# Benchmark and ICU come from Debian's libbenchmark-dev and libicu-dev.
find_package(benchmark REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc data)

add_executable(vok_bench
  ${CMAKE_CURRENT_LIST_DIR}/suite_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_route.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blind_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icu_route.cpp
  ${CMAKE_CURRENT_LIST_DIR}/answer_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/op_benchmarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kernel_benchmarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/short_call_benchmarks.cpp
)
target_include_directories(vok_bench PRIVATE ${PROJECT_SOURCE_DIR})
# The plug-in is loaded from the file built beside the suite; the kernel
# benchmarks link the library's own code, where the kernel can be forced.
target_link_libraries(vok_bench PRIVATE
  vokhost_lib vokstr_library vokstr_c_heap benchmark::benchmark ICU::uc
  ICU::data)
add_dependencies(vok_bench vokstr)
