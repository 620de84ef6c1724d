# Helpers that keep each folder's CMakeLists to one or two lines.

# Warnings for the project's own code only; they are errors when ZORVEX_WERROR is on
# (scripts/build and CI turn it on), so a user's or packager's build with another compiler
# still succeeds.
function(zorvex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZORVEX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# zorvex_library(NAME name [LIBS lib...])
# A static library of every .cpp below the calling folder; includes resolve from the
# repository root ("platform/engine/GameObject.h").
function(zorvex_library)
  cmake_parse_arguments(ARG "" "NAME" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources})
    target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS})
    zorvex_warnings(${ARG_NAME})
  else()
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# zorvex_test(NAME name LABEL label [LIBS lib...])
# One GoogleTest binary of every .cpp in the calling folder, each test registered with ctest.
function(zorvex_test)
  cmake_parse_arguments(ARG "" "NAME;LABEL" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${ARG_NAME} PRIVATE
    ZORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZORVEX_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets"
    ZORVEX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  zorvex_warnings(${ARG_NAME})
  gtest_discover_tests(${ARG_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 60)
endfunction()

# zorvex_window_test(NAME target LABEL label SCREEN WxH)
# Registers a test binary that opens a window as one ctest entry under a virtual X server of
# that screen size (it runs as it is without xvfb-run; its tests skip without a display).
function(zorvex_window_test)
  cmake_parse_arguments(ARG "" "NAME;LABEL;SCREEN" "" ${ARGN})
  zorvex_warnings(${ARG_NAME})
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    add_test(NAME ${ARG_NAME} COMMAND ${XVFB_RUN} -a -s "-screen 0 ${ARG_SCREEN}x24" $<TARGET_FILE:${ARG_NAME}>)
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  endif()
  set_tests_properties(${ARG_NAME} PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "${ZORVEX_WINDOW_TEST_ENV}")
endfunction()
