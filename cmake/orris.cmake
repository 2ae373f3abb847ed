# Project-wide helpers: every subsystem folder is one static library whose
# sources are the .cpp files beside its CMakeLists.txt, and every test folder
# builds one executable per *_test.cpp file.

function(orris_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB forms CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  file(GLOB qrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs} ${forms} ${qrcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# orris_tests(DEPS lib...): one gtest executable per *_test.cpp in this folder.
# Other .cpp files here are shared helpers compiled into each executable.
# Tests that record the private sound server's sinks name their files (without
# the extension) in ORRIS_RECORDING_TESTS before the call: they run one at a
# time, and not beside the screenshot tests, which record it too, so that no
# other test's tone reaches a recording. They share that lock with the display.
function(orris_tests)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(helpers ${all})
  if(tests)
    list(REMOVE_ITEM helpers ${tests})
  endif()
  if(ORRIS_TSAN)
    # The ThreadSanitizer build runs only the tests written to race threads against each other.
    list(FILTER tests INCLUDE REGEX "_thread_test\\.cpp$")
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(t ${tests})
    get_filename_component(n ${t} NAME_WE)
    set(target test_${prefix}_${n})
    add_executable(${target} ${t} ${helpers})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${A_DEPS} GTest::gtest_main GTest::gmock Threads::Threads)
    target_compile_definitions(${target} PRIVATE ORRIS_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
    orris_discover_tests(${target} ${n} ${prefix} offscreen)
  endforeach()
endfunction()

# Registers a test executable's cases under its folder's label, on the given Qt platform; the
# screenshot tests and those named in ORRIS_RECORDING_TESTS take the lock of the shared X
# display and sound server.
function(orris_discover_tests target name label platform)
  set(props LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=${platform}")
  if(name MATCHES "_screenshot_test$" OR name IN_LIST ORRIS_RECORDING_TESTS)
    list(APPEND props RESOURCE_LOCK shared_servers)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
endfunction()

# orris_benchmarks(DEPS lib...): one Google Benchmark executable per *_bench.cpp.
function(orris_benchmarks)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  foreach(b ${benches})
    get_filename_component(n ${b} NAME_WE)
    add_executable(bench_${n} ${b})
    target_link_libraries(bench_${n} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  endforeach()
endfunction()

# orris_gui_tests(DEPS lib...): like orris_tests, for widget tests. Each
# executable also gets the shared support files of tests/gui/support (a
# QApplication main, screenshot helper, leak suppressions for the windowing
# libraries). Files named *_screenshot_test.cpp run on a real X server
# (Xvfb) through scripts/with-display.sh and write PNGs into
# <build>/screenshots, one at a time (they share the display and its keyboard
# focus); those named *small_screen_screenshot_test.cpp get a 1280 x 720 Xvfb
# of their own, whatever display the run has, and run again on one with twm.
# Every other widget test runs offscreen.
function(orris_gui_tests)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  if(ORRIS_TSAN)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/gui/support/*.cpp)
  set(helpers ${all})
  if(tests)
    list(REMOVE_ITEM helpers ${tests})
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(t ${tests})
    get_filename_component(n ${t} NAME_WE)
    set(target test_${prefix}_${n})
    add_executable(${target} ${t} ${helpers} ${support})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${A_DEPS} Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock Threads::Threads)
    target_compile_definitions(${target} PRIVATE ORRIS_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
      ORRIS_SCREENSHOT_DIR="${PROJECT_BINARY_DIR}/screenshots")
    if(n MATCHES "small_screen_screenshot_test$")
      # A 1280 x 720 Xvfb of its own, whatever display the run has.
      set_target_properties(${target} PROPERTIES
        CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/with-display.sh;--screen;1280x720")
      # All its cases once more on such a screen with a window manager framing every window,
      # whose title bars must stay on the screen too.
      add_test(NAME ${prefix}.${n}.under_twm
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display.sh --screen 1280x720 --wm twm $<TARGET_FILE:${target}>)
      set_tests_properties(${prefix}.${n}.under_twm PROPERTIES
        LABELS ${prefix} ENVIRONMENT "QT_QPA_PLATFORM=xcb" RESOURCE_LOCK shared_servers)
    elseif(n MATCHES "_screenshot_test$")
      set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/with-display.sh)
    endif()
    if(n MATCHES "_screenshot_test$")
      orris_discover_tests(${target} ${n} ${prefix} xcb)
    else()
      orris_discover_tests(${target} ${n} ${prefix} offscreen)
    endif()
  endforeach()
endfunction()
