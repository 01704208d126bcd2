include(GoogleTest)

# qintar_add_test(NAME SOURCES ... LIBS ... [QT] [LABEL unit|widget|process])
# One GoogleTest program. QT links the Qt test main, which creates a QApplication
# on the offscreen platform; other tests use gtest_main.
# Every test carries one CTest label, its lane: `unit` (logic in process, no windows; the default without QT),
# `widget` (windows offscreen, timers, sockets on 127.0.0.1 inside the test; the default with QT) or `process`
# (starts other programs: the client, the lobby stand-in, a proxy, the web engine; or takes several seconds a case;
# the slow lane). The fuzz targets' replays carry `fuzz`. `ctest -L unit` runs one lane, `-LE process` all but the
# slow one.
# Test names never carry parameter values (gtest prints a struct as its raw bytes): a value-parameterised suite
# names its cases with a name generator, or they are numbered.
function(qintar_add_test name)
    cmake_parse_arguments(T "QT" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(T_QT)
        target_link_libraries(${name} PRIVATE qintar_test_qt_main ${T_LIBS})
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBS})
    endif()
    if(NOT T_LABEL)
        if(T_QT)
            set(T_LABEL widget)
        else()
            set(T_LABEL unit)
        endif()
    endif()
    if(NOT T_LABEL MATCHES "^(unit|widget|process)$")
        message(FATAL_ERROR "qintar_add_test(${name}): LABEL must be unit, widget or process, not ${T_LABEL}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 600 NO_PRETTY_VALUES
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES LABELS ${T_LABEL})
endfunction()
