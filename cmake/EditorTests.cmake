# Tests of the editor and the language switch: they build real components and
# paint them into images, so they run with the framework's message manager.
file(GLOB BRUX_UI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/ui/*.cpp)
brux_sanitizer_subset(BRUX_UI_TEST_SOURCES brux_ui_tests ui)
add_executable(brux_ui_tests ${BRUX_UI_TEST_SOURCES})
brux_link_shared_code(brux_ui_tests)
target_link_libraries(brux_ui_tests PRIVATE brux_test_support GTest::gtest)
target_precompile_headers(brux_ui_tests REUSE_FROM brux_plugin_tests)
# A private home: the language settings file and favourites of the tests never
# touch the user's.
set(BRUX_UI_TEST_HOME ${CMAKE_BINARY_DIR}/ui-test-home)
file(MAKE_DIRECTORY ${BRUX_UI_TEST_HOME})
gtest_discover_tests(brux_ui_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "HOME=${BRUX_UI_TEST_HOME};LANG=C.UTF-8;LC_ALL=" LABELS ${brux_ui_tests_LABEL})

# What painting the panel costs (Google Benchmark, like brux_bench).
file(GLOB BRUX_UI_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/ui_*.cpp)
if(benchmark_FOUND AND BRUX_UI_BENCH_SOURCES)
  add_executable(brux_ui_bench ${BRUX_UI_BENCH_SOURCES})
  brux_link_shared_code(brux_ui_bench)
  target_link_libraries(brux_ui_bench PRIVATE benchmark::benchmark)
endif()

include(${CMAKE_SOURCE_DIR}/cmake/EditorHostTests.cmake)
