# The differential fuzz target driven by a seeded generator instead of
# libFuzzer (fuzz/seeded_run.cpp), built with each Linux test build's own
# compiler and flags: so the check also runs where libFuzzer is not built
# for the target, as on 64-bit ARM under qemu-user. It replays the corpus,
# then runs generated and mutated inputs under every kernel the processor
# offers, each against the naive model and against the scalar kernel.
add_executable(vok_diff_seeded
  ${CMAKE_CURRENT_LIST_DIR}/seeded_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diff_fuzz.cpp)
target_include_directories(vok_diff_seeded PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(vok_diff_seeded PRIVATE
  vok_kernel_runner vok_capi_check vokstr_library vok_scripted_heap vokhost_lib)
add_test(NAME differential_seeded
         COMMAND vok_diff_seeded --seed=2026 --inputs=${VOK_SEEDED_INPUTS}
                 ${CMAKE_CURRENT_LIST_DIR}/corpus/vok_diff_fuzz
         WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set_tests_properties(differential_seeded PROPERTIES
  PASS_REGULAR_EXPRESSION "agree with the model")
