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

# The conversion bench (scripts/conversion_bench.sh runs it), with
# encoding_rs linked in: cargo builds it offline from Debian's crates
# (librust-encoding-rs-dev), reading bench/encoding_rs_route/.cargo.
add_executable(conversion_bench ${CMAKE_CURRENT_LIST_DIR}/conversion_bench.cpp)
target_include_directories(conversion_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(conversion_bench PRIVATE vokstr_capi vokstr_c_heap
  ICU::uc)
find_program(VOK_CARGO cargo)
if(VOK_CARGO)
  set(vok_ers_dir ${CMAKE_CURRENT_LIST_DIR}/encoding_rs_route)
  set(vok_ers_lib
      ${PROJECT_BINARY_DIR}/encoding_rs/release/libencoding_rs_route.a)
  add_custom_command(OUTPUT ${vok_ers_lib}
    COMMAND ${CMAKE_COMMAND} -E env
            CARGO_TARGET_DIR=${PROJECT_BINARY_DIR}/encoding_rs
            ${VOK_CARGO} build --release --quiet --locked
    WORKING_DIRECTORY ${vok_ers_dir}
    DEPENDS ${vok_ers_dir}/src/lib.rs ${vok_ers_dir}/Cargo.toml
    COMMENT "encoding_rs, from Debian's crates")
  add_custom_target(encoding_rs_route DEPENDS ${vok_ers_lib})
  add_dependencies(conversion_bench encoding_rs_route)
  target_compile_definitions(conversion_bench PRIVATE VOK_WITH_ENCODING_RS)
  target_link_libraries(conversion_bench PRIVATE ${vok_ers_lib} dl pthread)
endif()
