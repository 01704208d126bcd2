include(GoogleTest)

# qintar_add_test(NAME SOURCES ... LIBS ... [QT])
# One GoogleTest program. QT links the Qt test main, which creates a QApplication
# on the offscreen platform; other tests use gtest_main.
# Test names never carry parameter values (gtest prints a struct as its raw bytes): a value-parameterised suite
# names its cases with a name generator, or they are numbered.
function(qintar_add_test name)
    cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(T_QT)
        target_link_libraries(${name} PRIVATE qintar_test_qt_main ${T_LIBS})
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBS})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
