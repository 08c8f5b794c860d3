# Helpers that turn a test source list into a registered CTest executable.
include(GoogleTest)

# vsq_add_gtest(name SOURCES a.cpp b.cpp LIBS lib...)
function(vsq_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        VSQ_SHARED_DATA_DIR="${VSQ_SHARED_DATA_DIR}"
        VSQ_DATA_DIR="${VSQ_DATA_DIR}"
        VSQ_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        VSQ_BINARY_DIR="${CMAKE_BINARY_DIR}")
    vsq_include_root(${name} PRIVATE tests/support)
    if(VSQ_PRECOMPILED_HEADERS)
        target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <algorithm> <cmath>
            <filesystem> <fstream> <map> <sstream> <string> <vector>)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# vsq_add_qtest(name SOURCES a.cpp LIBS lib...): a QtTest executable run offscreen. The first
# one precompiles the Qt Widgets and QtTest headers, the others reuse that header (they share
# their flags).
function(vsq_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    if(VSQ_PRECOMPILED_HEADERS)
        get_property(first GLOBAL PROPERTY VSQ_QTEST_PCH_OWNER)
        if(first)
            target_precompile_headers(${name} REUSE_FROM ${first})
        else()
            target_precompile_headers(${name} PRIVATE <QtWidgets> <QtTest>)
            set_property(GLOBAL PROPERTY VSQ_QTEST_PCH_OWNER ${name})
        endif()
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
