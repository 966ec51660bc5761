# Small helpers shared by the folders' CMakeLists.

# Continuous integration builds with STATION_WERROR on (scripts/build sets it when CI is set), so a warning
# fails the build there.
option(STATION_WERROR "Treat compiler warnings as errors" OFF)

# The warnings and the Qt checks of every target of the project's own.
function(station_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor)
    # No silent conversion from a byte array to text, and no narrowing between signal and slot arguments.
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_BYTEARRAY QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
    if(STATION_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# station_library(name [LINK lib...]): one static library from the sources of the calling folder.
function(station_library name)
    cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER sources EXCLUDE REGEX ".*\\.h$")
    if(sources)
        file(GLOB all CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/*.h
            ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
        add_library(${name} STATIC ${all})
        station_warnings(${name})
        target_link_libraries(${name} PUBLIC ${ARG_LINK})
    else()
        # Header-only so far.
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_LINK})
    endif()
endfunction()

# The command that runs the program `target` as the test `test`, followed by the test's arguments. In the
# thread-sanitizer build it runs through cmake/sanitizer-reports.sh, which fails the test on any report of the
# sanitizer, also one made by a program the test started and ended itself, whose exit code nobody reads.
function(station_test_command out test target)
    if(STATION_TSAN)
        string(REPLACE "/" "_" folder ${test})
        set(${out} bash ${CMAKE_SOURCE_DIR}/cmake/sanitizer-reports.sh
            ${CMAKE_BINARY_DIR}/sanitizer-reports/${folder} $<TARGET_FILE:${target}> PARENT_SCOPE)
    else()
        set(${out} ${target} PARENT_SCOPE)
    endif()
endfunction()

# station_add_test(folder name [NETWORK] [ANSWER_PATH] [LINK lib...]): tests/<folder>/tst_<name>.cpp as a CTest test.
# NETWORK marks a test that opens the station's own bus or transfer ports: such tests run one at a time,
# since two stations on one loopback would both answer the same simulated peer. ANSWER_PATH marks a test of what
# the bus reader's thread shares with the window's (the answer to a wall panel's call, its journal, its take-up):
# the thread sanitizer's job builds and runs these (station_answer_path).
function(station_add_test folder name)
    cmake_parse_arguments(ARG "NETWORK;ANSWER_PATH" "TIMEOUT" "LINK" ${ARGN})
    # A page area's folder has a slash (pages/settings), which a target name may not hold.
    string(REPLACE "/" "_" target tst_${folder}_${name})
    add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/tst_${name}.cpp)
    station_warnings(${target})
    target_link_libraries(${target} PRIVATE ${ARG_LINK} testsupport Qt5::Test)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    station_test_command(command ${folder}/${name} ${target})
    add_test(NAME ${folder}/${name} COMMAND ${command})
    set(environment "QT_QPA_PLATFORM=offscreen" "QT_LOGGING_RULES=qt.qpa.*=false" ${STATION_SANITIZER_ENV})
    set_tests_properties(${folder}/${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "${environment}")
    if(ARG_NETWORK)
        set_tests_properties(${folder}/${name} PROPERTIES RESOURCE_LOCK station-network-ports)
    endif()
    if(ARG_ANSWER_PATH)
        station_answer_path(${folder}/${name} ${target})
    endif()
    # Checked once the folder is read, so that a later property set on the test is seen too (a deferred call reads
    # its arguments when it runs, hence the values written into it now).
    cmake_language(EVAL CODE "cmake_language(DEFER CALL station_check_network_lock [[${folder}/${name}]]
                                             [[${CMAKE_CURRENT_SOURCE_DIR}/tst_${name}.cpp]])")
endfunction()

# Marks the test `test`, run by the program `target`, as one of the answer path's: it carries the label answer-path,
# and the target answer-path (the station and every such test's program) builds it. The thread sanitizer's job
# (scripts/test-tsan) builds that target alone and runs the tests of that label.
function(station_answer_path test target)
    set_property(TEST ${test} APPEND PROPERTY LABELS answer-path)
    if(NOT TARGET answer-path)
        add_custom_target(answer-path)
    endif()
    add_dependencies(answer-path ${target})
endfunction()

# Stops the configure step when a socket test (one that requires the private network) can run beside another:
# two such tests in one namespace hear each other's broadcasts.
function(station_check_network_lock test source)
    file(READ ${source} text)
    if(NOT text MATCHES "REQUIRE_PRIVATE_NETWORK")
        return()
    endif()
    get_test_property(${test} RESOURCE_LOCK locks)
    if(NOT "station-network-ports" IN_LIST locks)
        message(FATAL_ERROR "${test} opens sockets but does not hold the lock station-network-ports "
                            "(mark it NETWORK, and append any lock of its own)")
    endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/IncludeDirection.cmake)

# The folder of Qt Widgets' own headers (".../QtWidgets"), whose names the model may not include.
function(station_widgets_include_dir out)
    set(dir "")
    foreach(candidate IN LISTS Qt5Widgets_INCLUDE_DIRS)
        if(candidate MATCHES "/QtWidgets/?$")
            set(dir "${candidate}")
        endif()
    endforeach()
    set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# Stops the configure step when a source includes a folder above its own (or a widget header in the model).
function(station_check_include_direction)
    station_widgets_include_dir(STATION_WIDGETS_INCLUDE_DIR)
    station_upward_includes(${CMAKE_SOURCE_DIR} upward)
    if(upward)
        string(REPLACE ";" "\n" upward "${upward}")
        message(FATAL_ERROR "Includes that run upward:\n${upward}")
    endif()
endfunction()

# Stops the configure step when one of the station's libraries links a library of a layer above its own, or a
# widget-free one (the model) links a widget library, directly or through the station's libraries it links.
# Run once every folder has declared its targets.
function(station_check_link_direction)
    set(libraries resources core devicelink model materialwidgets shell panels pagetable)
    foreach(area IN ITEMS pickers settings roomconfig messages rooms moods view3d)
        list(APPEND libraries pages_${area})
    endforeach()
    set(graph "")
    foreach(library IN LISTS libraries)
        if(NOT TARGET ${library})
            continue()
        endif()
        get_target_property(type ${library} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${library} LINK_LIBRARIES)
        endif()
        if(NOT links)
            set(links "")
        endif()
        string(REPLACE ";" "," links "${links}")
        list(APPEND graph "${library}=${links}")
    endforeach()
    station_link_violations("${graph}" upward)
    if(upward)
        string(REPLACE ";" "\n" upward "${upward}")
        message(FATAL_ERROR "Libraries that link upward:\n${upward}")
    endif()
endfunction()
