# Project helpers: one library per concept folder, tests kept beside the code.
#
# Every ctest entry of the helpers below finds the checkout and its build tree through the
# environment (core/testing/TestPaths.h), not through paths built into the test programs: a unit
# that carries no path of the clone is served by the compiler cache to any other clone. Entries
# made by hand (add_test) that run a test program add it too:
#   set_tests_properties(<test> PROPERTIES ENVIRONMENT "${VELMORAK_TEST_ENVIRONMENT}")
set(VELMORAK_TEST_ENVIRONMENT "VELMORAK_SOURCE_ROOT=${PROJECT_SOURCE_DIR}/;VELMORAK_BUILD_ROOT=${PROJECT_BINARY_DIR}/")

# velmorak_library(<name> [ERASES] [DEPS <targets>...] [TEST_DEPS <targets>...])
#   builds every *.cpp of the current folder except *_test.cpp / *_guitest.cpp into a static
#   library <name> (an interface library when the folder has headers only, such as the test
#   helpers of an area); TEST_DEPS are linked into the folder's test programs only; tests: *_test.cpp  -> <name>_tests      (console tests, label "unit")
#                          *_guitest.cpp -> <name>_guitests (need the X display, label "gui")
#                          *_screentest.cpp -> <name>_screentests (read pixels off the screen,
#                             so they run alone: no other test's window may cover theirs)
#                          *_groundtest.cpp -> <name>_groundtests (they erase: one ctest entry
#                             runs them all in a throw-away Wine prefix, tests/ground/)
#   Each test suite of the other kinds becomes one ctest entry named after it (see
#   velmorak_test_exe). ERASES: the folder's tests erase or shred, and run in the prefixes
#   without a drive onto the host (velmorak_test_exe).
function(velmorak_library name)
  cmake_parse_arguments(ARG "ERASES" "" "DEPS;TEST_DEPS" ${ARGN})
  set(_erases)
  if(ARG_ERASES)
    set(_erases ERASES)
  endif()
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _unit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB _gui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_guitest.cpp)
  file(GLOB _screen CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_screentest.cpp)
  file(GLOB _ground CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_groundtest.cpp)
  set(_src ${_all})
  if(_unit OR _gui OR _screen OR _ground)
    list(REMOVE_ITEM _src ${_unit} ${_gui} ${_screen} ${_ground})
  endif()
  if(_src)
    add_library(${name} STATIC ${_src})
    velmorak_unity_sources(${name} ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  if(NOT VELMORAK_BUILD_TESTS)
    return()
  endif()
  if(_unit)
    velmorak_test_exe(${name}_tests unit ${_unit} ${_erases} DEPS ${name} ${ARG_TEST_DEPS})
  endif()
  if(_gui)
    velmorak_test_exe(${name}_guitests gui ${_gui} ${_erases} DEPS ${name} ${ARG_TEST_DEPS})
  endif()
  if(_screen)
    velmorak_test_exe(${name}_screentests gui ${_screen} ${_erases} DEPS ${name} ${ARG_TEST_DEPS}
                      PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(_ground)
    velmorak_ground_tests(${name}_groundtests ${_ground} DEPS ${name} ${ARG_TEST_DEPS})
  endif()
endfunction()

# velmorak_test_program(<exe>): a test program's own sources are compiled without optimisation
# and as one unit (a unity build, up to eight sources each). They are most of what the trees
# compile and each starts by parsing the same Windows, C++, GoogleTest and product headers: -O0
# halves a source's compile time and one unit for several sources parses those headers once.
# The sources of one program therefore never define the same name twice, even in an anonymous
# namespace (shared helpers go to the area's testing/ folder). The product's libraries they link
# keep the build type's flags, so the tests run the code that ships. In a tree that builds test
# programs on demand (VELMORAK_TESTS_ON_DEMAND, the x86_64 tree) they are not part of "all".
# The Windows, C++ and GoogleTest headers come precompiled (velmorak_test_pch, tests/), which
# needs the same options in the program as in the header's unit.
# In a unity unit each source counts as an included file, where gcc warns of fixtures that derive
# from a class of an anonymous namespace.
set(VELMORAK_TEST_PROGRAM_OPTIONS -O0 -Wno-subobject-linkage)
function(velmorak_test_program exe)
  target_compile_options(${exe} PRIVATE ${VELMORAK_TEST_PROGRAM_OPTIONS})
  set_target_properties(${exe} PROPERTIES UNITY_BUILD ON)
  target_precompile_headers(${exe} REUSE_FROM velmorak_test_pch)
  if(VELMORAK_TESTS_ON_DEMAND)
    set_target_properties(${exe} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# velmorak_unity_sources(<library> <sources>...): a library's sources compile as units of up to
# eight (a unity build): parsing the Windows and C++ headers once per unit rather than once per
# source halves the libraries' compile time. The sources of one folder therefore keep their
# internal names apart (scripts/check-unity-names.py, run by ctest, lists a name two of them
# define), and a source with a using-directive at namespace scope compiles alone, so that the
# directive cannot change what a name in the next source means. Every unit starts with the
# precompiled Windows and C++ headers of velmorak_library_pch (CMakeLists.txt).
function(velmorak_unity_sources library)
  set_target_properties(${library} PROPERTIES UNITY_BUILD ON)
  target_precompile_headers(${library} REUSE_FROM velmorak_library_pch)
  foreach(src ${ARGN})
    file(STRINGS ${src} _using REGEX "^using namespace ")
    if(_using)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# velmorak_ground_tests(<exe> <sources>... DEPS <targets>...): tests that erase files and registry
# keys never run in the shared prefixes. tests/ground/private-prefix.sh makes a throw-away
# prefix (own HOME, no Z: drive), runs the program's GroundSetup cases to build the fixtures,
# snapshots the prefix, runs the other cases, and fails on any change outside what the
# fixtures declared: one prefix and one ctest entry for the whole program.
function(velmorak_ground_tests exe)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${exe} ${ARG_UNPARSED_ARGUMENTS})
  velmorak_test_program(${exe})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} velmorak_ground velmorak_testmain)
  add_test(NAME ${exe} COMMAND ${PROJECT_SOURCE_DIR}/tests/ground/private-prefix.sh
                               ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${exe}>)
  set_tests_properties(${exe} PROPERTIES LABELS "unit;ground" TIMEOUT 600
                                         ENVIRONMENT "${VELMORAK_TEST_ENVIRONMENT}")
endfunction()

# velmorak_ground_windows(<exe>): the ground test program opens windows; its throw-away prefix
# gets its desktop started and kept before the cases run, as the shared prefixes do
# (tests/ground/private-prefix.sh, VELMORAK_GROUND_DESKTOP).
function(velmorak_ground_windows exe)
  if(NOT TEST ${exe})
    return()
  endif()
  set_property(TEST ${exe} APPEND PROPERTY ENVIRONMENT "VELMORAK_GROUND_DESKTOP=1")
  set_property(TEST ${exe} APPEND PROPERTY LABELS gui)
endfunction()

# velmorak_ground_win10_tests(<exe>): runs a ground test program once more in a throw-away
# prefix that reports Windows 10, for erase guards whose folders differ from Vista on.
function(velmorak_ground_win10_tests exe)
  if(NOT VELMORAK_BUILD_TESTS OR NOT TARGET ${exe})
    return()
  endif()
  add_test(NAME ${exe}.win10 COMMAND ${PROJECT_SOURCE_DIR}/tests/ground/private-prefix.sh
                                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${exe}>)
  set_tests_properties(${exe}.win10 PROPERTIES LABELS "unit;ground;win10" TIMEOUT 600
                                               ENVIRONMENT "VELMORAK_WINVER=win10;${VELMORAK_TEST_ENVIRONMENT}")
endfunction()

# velmorak_locale_ground_tests(<exe> <locale>): runs a ground test program once more in a
# throw-away prefix whose Unix locale is <locale> (e.g. zh_CN.UTF-8, whose ANSI code page is the
# double-byte 936), for code that must not read or write files through the ANSI code page.
function(velmorak_locale_ground_tests exe locale)
  if(NOT VELMORAK_BUILD_TESTS OR NOT TARGET ${exe})
    return()
  endif()
  string(REGEX REPLACE "\\..*$" "" _name "${locale}")
  add_test(NAME ${exe}.${_name} COMMAND ${PROJECT_SOURCE_DIR}/tests/ground/private-prefix.sh
                                        ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${exe}>)
  set_tests_properties(${exe}.${_name} PROPERTIES LABELS "unit;ground;locale" TIMEOUT 600
                                                 ENVIRONMENT "VELMORAK_LOCALE=${locale};${VELMORAK_TEST_ENVIRONMENT}")
endfunction()

# velmorak_umbrella(<name> <folder>...): an interface library <name> that links the libraries of
# the area's concept folders (<name>_<folder>), so that programs can link a whole subsystem.
function(velmorak_umbrella name)
  add_library(${name} INTERFACE)
  foreach(folder ${ARGN})
    add_subdirectory(${folder})
    target_link_libraries(${name} INTERFACE ${name}_${folder})
  endforeach()
endfunction()

# velmorak_test_exe(<exe> <label> <sources>... [ERASES] DEPS <targets>... [PROPERTIES <ctest props>...])
#   Each test suite (the first name of TEST(Suite, Case)) becomes one ctest entry named after
#   it, which runs the suite's cases in one process: starting a program under Wine costs far more
#   than most cases. A suite name already taken by another program gets ".<label>" appended.
#   ERASES: the program erases or shreds (files of its own, through the product's real roads),
#   and Wine shows the host's Unix links as plain files that no link check sees: its entries run
#   with VELMORAK_ERASES=1 in the prefixes that have no drive onto the host (cmake/wine-run.sh,
#   one per flavour and Windows version) and carry the label "erases".
function(velmorak_test_exe exe label)
  cmake_parse_arguments(ARG "ERASES" "" "DEPS;PROPERTIES" ${ARGN})
  set(_labels ${label})
  set(_environment "${VELMORAK_TEST_ENVIRONMENT}")
  if(ARG_ERASES)
    list(APPEND _labels erases)
    list(APPEND _environment "VELMORAK_ERASES=1")
  endif()
  add_executable(${exe} ${ARG_UNPARSED_ARGUMENTS})
  velmorak_test_program(${exe})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} velmorak_testmain)
  if(ARG_ERASES)
    set_target_properties(${exe} PROPERTIES VELMORAK_ERASES ON)
  endif()
  set(_test_line "^[ \t]*TEST(_F)?[ \t]*\\([ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*([A-Za-z0-9_]*)")
  set(_suites)
  foreach(src ${ARG_UNPARSED_ARGUMENTS})
    # a new suite in a source file reconfigures the tree
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    file(STRINGS ${src} _lines REGEX "${_test_line}")
    foreach(line ${_lines})
      string(REGEX MATCH "${_test_line}" _ "${line}")
      set(_suite ${CMAKE_MATCH_2})
      # a suite of disabled cases only (helpers that tests start themselves) gets no entry
      if(NOT CMAKE_MATCH_3 MATCHES "^DISABLED_")
        list(APPEND _suites ${_suite})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _suites)
  foreach(suite ${_suites})
    set(test ${suite})
    get_property(_taken GLOBAL PROPERTY VELMORAK_TEST_${test} SET)
    if(_taken)
      set(test ${suite}.${label})
    endif()
    set_property(GLOBAL PROPERTY VELMORAK_TEST_${test} ${exe})
    add_test(NAME ${test} COMMAND ${exe} --gtest_filter=${suite}.*)
    set_tests_properties(${test} PROPERTIES LABELS "${_labels}" TIMEOUT 600 ENVIRONMENT "${_environment}"
                                            ${ARG_PROPERTIES})
  endforeach()
endfunction()

# velmorak_win10_tests(<exe> <gtest filter>): runs the matching tests of <exe> once more in a
# second Wine prefix that reports Windows 10, for code whose behaviour depends on the version.
# The tests read VELMORAK_WINVER to know which version to expect.
function(velmorak_win10_tests exe filter)
  if(NOT VELMORAK_BUILD_TESTS)
    return()
  endif()
  add_test(NAME ${exe}.win10 COMMAND ${exe} --gtest_filter=${filter})
  set_tests_properties(${exe}.win10 PROPERTIES LABELS "unit;win10"
                                              ENVIRONMENT "VELMORAK_WINVER=win10;${VELMORAK_TEST_ENVIRONMENT}")
  get_target_property(_erases ${exe} VELMORAK_ERASES)
  if(_erases)
    set_tests_properties(${exe}.win10 PROPERTIES LABELS "unit;win10;erases"
                         ENVIRONMENT "VELMORAK_WINVER=win10;VELMORAK_ERASES=1;${VELMORAK_TEST_ENVIRONMENT}")
  endif()
endfunction()

# velmorak_tmpfs_tests(<exe> <gtest filter> [SIZE <size>]): runs the matching tests of <exe> once
# more with a tmpfs mounted for them (tests/with-tmpfs.sh, VELMORAK_TMPFS; 8 MiB unless SIZE says
# otherwise, as mount's "size=" takes it), for tests that need a volume of a known size that fills
# up. Without it those tests skip.
function(velmorak_tmpfs_tests exe filter)
  if(NOT VELMORAK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SIZE" "" ${ARGN})
  set(_size)
  if(ARG_SIZE)
    set(_size --size=${ARG_SIZE})
  endif()
  add_test(NAME ${exe}.tmpfs COMMAND ${PROJECT_SOURCE_DIR}/tests/with-tmpfs.sh ${_size}
                                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${exe}> --gtest_filter=${filter})
  set_tests_properties(${exe}.tmpfs PROPERTIES LABELS "unit;tmpfs" TIMEOUT 600
                                              ENVIRONMENT "${VELMORAK_TEST_ENVIRONMENT}")
endfunction()

# velmorak_test_string_table(<target> <table>...): shipped string tables (text files of
# resources/) as module resources of a test program, with the CR LF line ends the packer gives
# them, so that the tests show the texts the program ships.
function(velmorak_test_string_table target)
  set(_rc "")
  foreach(table IN LISTS ARGN)
    get_filename_component(_name ${table} NAME_WE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(READ ${table} _text)
    string(REPLACE "\n" "\r\n" _text "${_text}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${_name}.txt "${_text}")
    string(APPEND _rc "${_name} TEXTSTRINGTABLE \"${CMAKE_CURRENT_BINARY_DIR}/${_name}.txt\"\n")
  endforeach()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc "${_rc}")
  enable_language(RC)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()

# velmorak_program_string_table(<target> <table>...): shipped string tables as module resources
# of a program, in the form the archives hold them (UTF-16), for the texts a program needs when
# its archives are missing.
function(velmorak_program_string_table target)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(_rc "")
  set(_outs "")
  foreach(table IN LISTS ARGN)
    get_filename_component(_name ${table} NAME_WE)
    set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${_name}.utf16)
    add_custom_command(OUTPUT ${_out}
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/pack-resources.py --table ${table} ${_out}
      DEPENDS ${table} ${PROJECT_SOURCE_DIR}/scripts/pack-resources.py)
    string(APPEND _rc "${_name} TEXTSTRINGTABLE \"${_out}\"\n")
    list(APPEND _outs ${_out})
  endforeach()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_tables.rc "${_rc}")
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_tables.rc PROPERTIES OBJECT_DEPENDS "${_outs}")
  enable_language(RC)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_tables.rc ${_outs})
endfunction()

# Tests that move the screen's mouse pointer, or whose windows react to where it is, share one
# display: they run one at a time so that one never hovers over the other's window.
function(velmorak_pointer_tests)
  foreach(_entry IN LISTS ARGN)
    if(TEST ${_entry})
      set_property(TEST ${_entry} APPEND PROPERTY RESOURCE_LOCK screen_pointer)
    endif()
  endforeach()
endfunction()

# Resource folders copied as loose files beside the test programs of the current folder, where a
# program looks first:
#   velmorak_loose_resources(<targets...> FOLDERS <resource folders...>)
# The test programs of one folder share their output folder, so one copy step serves them all:
# a copy of each program's own would write the same files at the same time in a parallel build.
function(velmorak_loose_resources)
  cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
  set(_targets)
  foreach(_target IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(TARGET ${_target})
      list(APPEND _targets ${_target})
    endif()
  endforeach()
  if(NOT _targets)
    return()
  endif()
  list(GET _targets 0 _first)
  set(_commands)
  foreach(_folder IN LISTS ARG_FOLDERS)
    get_filename_component(_type ${_folder} NAME)
    list(APPEND _commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${_folder}
                                  $<TARGET_FILE_DIR:${_first}>/res/${_type})
  endforeach()
  add_custom_target(${_first}_loose_resources ${_commands} VERBATIM)
  foreach(_target IN LISTS _targets)
    add_dependencies(${_target} ${_first}_loose_resources)
  endforeach()
endfunction()

# The program folder, build/<arch>/Tavrix/: the program as setup installs it and nothing else,
# the program itself, its companions, its resource archives and data files, and the stand-ins
# for outside components that the program needs under Wine. Test programs, their files and test
# runtimes stay beside the programs of programs/Tavrix/ and the other build folders. The setup
# description that "Tavrix.exe -info" writes names every file of the folder
# (ProgramFolder.matches_the_setup_description); the target program_folder builds it.
#   velmorak_deliverable(<target> <file name> [IN <sub-folder>])
#       the target's file, copied there under that name after each build of the target;
#   velmorak_deliverable_files(<files>... [IN <sub-folder>] [AFTER <targets>...] [DEPENDS <files>...])
#       files of the sources or of the build, copied there once the targets are built and
#       whenever a file or a DEPENDS file changes.
# The copies are made at the end of the top-level folder (one place, where all their targets
# exist): each call only records what it ships.
set(VELMORAK_PROGRAM_FOLDER ${PROJECT_BINARY_DIR}/Tavrix)
function(velmorak_deliverable target name)
  cmake_parse_arguments(ARG "" "IN" "" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY VELMORAK_DELIVERABLES "${ARG_IN}|${name}|$<TARGET_FILE:${target}>|${target}|")
endfunction()
function(velmorak_deliverable_files)
  cmake_parse_arguments(ARG "" "IN" "AFTER;DEPENDS" ${ARGN})
  foreach(_file IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(_name ${_file} NAME)
    string(REPLACE ";" "," _after "${ARG_AFTER}")
    string(REPLACE ";" "," _depends "${ARG_DEPENDS}")
    set_property(GLOBAL APPEND PROPERTY VELMORAK_DELIVERABLES "${ARG_IN}|${_name}|${_file}|${_after}|${_depends}")
  endforeach()
endfunction()
function(_velmorak_program_folder)
  get_property(_entries GLOBAL PROPERTY VELMORAK_DELIVERABLES)
  set(_outputs)
  foreach(_entry IN LISTS _entries)
    string(REPLACE "|" ";" _parts "${_entry}")
    list(GET _parts 0 _in)
    list(GET _parts 1 _name)
    list(GET _parts 2 _source)
    list(GET _parts 3 _after)
    list(GET _parts 4 _depends)
    string(REPLACE "," ";" _after "${_after}")
    string(REPLACE "," ";" _depends "${_depends}")
    set(_folder ${VELMORAK_PROGRAM_FOLDER})
    if(_in)
      set(_folder ${_folder}/${_in})
    endif()
    list(FIND _outputs ${_folder}/${_name} _twice)
    if(NOT _twice EQUAL -1)
      message(FATAL_ERROR "the program folder gets ${_in}/${_name} twice")
    endif()
    set(_file_depends)
    if(NOT _source MATCHES "^\\$<")
      set(_file_depends ${_source})
    endif()
    add_custom_command(OUTPUT ${_folder}/${_name}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${_folder}
                       COMMAND ${CMAKE_COMMAND} -E copy ${_source} ${_folder}/${_name}
                       DEPENDS ${_after} ${_file_depends} ${_depends}
                       VERBATIM)
    list(APPEND _outputs ${_folder}/${_name})
  endforeach()
  add_custom_target(program_folder ALL DEPENDS ${_outputs})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _velmorak_program_folder)
