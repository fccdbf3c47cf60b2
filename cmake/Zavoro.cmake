# Helpers that keep every target built the same way.
#
#   zavoro_library(<name> SOURCES ... [DEPS ...])
#     A static library zavoro_<name>; sources relative to the calling folder.
#     Headers are included as "<folder>/<Header>.h" from src/.
#   zavoro_test(<name> SOURCES ... [DEPS ...] [SOUND])
#     A GoogleTest executable registered with CTest through gtest_discover_tests. SOUND: its
#     tests play into or record from the test sound server's default devices, or move and click
#     the shared test display's pointer, so they take turns with the other such tests rather
#     than hearing or clicking into each other.

set(ZAVORO_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

function(zavoro_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(zavoro_${name} STATIC ${ARG_SOURCES})
  target_include_directories(zavoro_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(zavoro_${name} PRIVATE ${ZAVORO_WARNINGS})
  target_link_libraries(zavoro_${name} PUBLIC ${ARG_DEPS})
endfunction()

function(zavoro_test name)
  cmake_parse_arguments(ARG "SOUND" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(test_${name} PRIVATE ${ZAVORO_WARNINGS})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} zavoro_testsupport GTest::gtest GTest::gmock)
  if(ARG_SOUND)
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 RESOURCE_LOCK shared_devices)
  else()
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# zavoro_folder_library(<name> [DEPS ...])
#   A library of every .cpp file in the calling folder (not its subfolders). A folder
#   without sources yet gives an interface library, so dependents still link.
function(zavoro_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    zavoro_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
  else()
    add_library(zavoro_${name} INTERFACE)
    target_include_directories(zavoro_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(zavoro_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zavoro_folder_tests(<name> [DEPS ...] [SOUND])
#   One test executable of every *Test.cpp in the calling folder, if there are any.
function(zavoro_folder_tests name)
  cmake_parse_arguments(ARG "SOUND" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  if(sources)
    if(ARG_SOUND)
      zavoro_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS} SOUND)
    else()
      zavoro_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
    endif()
  endif()
endfunction()
