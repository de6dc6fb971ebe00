# Shared compile settings and the small helpers every folder's CMakeLists uses,
# so that each library, test and tool is declared in a few lines.

add_library(tessarine_warnings INTERFACE)
target_compile_options(tessarine_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
  -Wconversion -Wsign-conversion -Wdouble-promotion -Wformat=2)
if(TESSARINE_WERROR)
  target_compile_options(tessarine_warnings INTERFACE -Werror)
endif()

# The program's own code: warnings, and the sanitizers or the fuzzer's
# coverage when asked for.
add_library(tessarine_options INTERFACE)
target_link_libraries(tessarine_options INTERFACE tessarine_warnings)
if(TESSARINE_SANITIZE)
  target_compile_options(tessarine_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tessarine_options INTERFACE -fsanitize=address,undefined)
  # The sanitizers' own options, built into each executable that links
  # either set of options directly (libraries leave them to their programs).
  set(sanitizer_defaults
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp>)
  target_sources(tessarine_options INTERFACE ${sanitizer_defaults})
endif()
if(TESSARINE_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets link.
  target_compile_options(tessarine_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(tessarine_options INTERFACE -fsanitize=address,undefined)
endif()

# The tests' own code: the same warnings, linked with the sanitizers' run
# times but not instrumented. The code under test is instrumented in its
# libraries; instrumenting the assertion-heavy test files too made them a
# third slower to build and looks only at the tests themselves.
add_library(tessarine_test_options INTERFACE)
target_link_libraries(tessarine_test_options INTERFACE tessarine_warnings)
if(TESSARINE_SANITIZE)
  target_compile_options(tessarine_test_options INTERFACE -fno-omit-frame-pointer)
  target_link_options(tessarine_test_options INTERFACE -fsanitize=address,undefined)
  target_sources(tessarine_test_options INTERFACE ${sanitizer_defaults})
endif()

# The files the tests and benchmarks read, inside the tree (tests/data/SOURCES.md
# says where each comes from), and the small hand-made ones beside them.
set(TESSARINE_TEST_DATA ${PROJECT_SOURCE_DIR}/tests/data)

# tessarine_library(<folder> SOURCES ... [DEPS ...])
# One static library per folder under src/, named tessarine_<folder> (a
# sub-folder such as engine/image gives tessarine_engine_image), whose headers
# are included as "<folder>/<file>.h".
function(tessarine_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  set(target tessarine_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE tessarine_options)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# tessarine_test(<name> SOURCES ... DEPS ... [TIMEOUT seconds])
# A GoogleTest program registered with CTest, one per library target. Each
# of its tests is ended after TIMEOUT seconds (default 90: the slowest unit
# test takes a few seconds, several times that under the sanitizers on two
# cores), so a test that waits on what never comes fails instead of
# holding the run.
function(tessarine_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 90)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tessarine_test_main GTest::gmock tessarine_test_options)
  # The scratch folder, file and process helpers of tests/support.
  target_link_libraries(${name} PRIVATE tessarine_test_support)
  # The code under test is optimised as users get it; the tests' own code
  # is not, because optimising assertion-heavy test files doubles the
  # build's time and finds nothing.
  target_compile_options(${name} PRIVATE -O0)
  target_compile_definitions(${name} PRIVATE
    TESSARINE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    TESSARINE_CORPUS="${TESSARINE_TEST_DATA}")
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_ENVIRONMENT)
    # gtest_discover_tests would split a list of variables into separate
    # properties, so they are set on the discovered tests once CTest knows
    # them (the discovery leaves their names in ${name}_TESTS).
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${script}
      "set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
endfunction()

# tessarine_program_folder_link(<name> <target>)
# Installed, the program folder <prefix>/share/tessarine/ holds only what is
# the same on every machine; the compiled parts (the installer stub, the
# plug-ins) live in <prefix>/lib/tessarine/, as Debian wants them, and the
# program folder names them by a relative link, so the program finds them
# where it always did and the installed tree still moves as a whole.
function(tessarine_program_folder_link name target)
  install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/tessarine\")
    file(MAKE_DIRECTORY \"\${folder}\")
    # A program folder installed before the parts moved holds them itself.
    if(IS_DIRECTORY \"\${folder}/${name}\" AND NOT IS_SYMLINK \"\${folder}/${name}\")
      file(REMOVE_RECURSE \"\${folder}/${name}\")
    endif()
    file(CREATE_LINK \"../../lib/tessarine/${target}\" \"\${folder}/${name}\" SYMBOLIC)
  ")
endfunction()
