# The scripted game server, included from tools/ so that its program lands
# directly in build/tools: the scenario parser (text to steps, no sockets), the
# server that plays the steps (a library for tests) and the program
# build/tools/scripted_server for the demo.
add_library(qintar_scenario STATIC ${CMAKE_CURRENT_LIST_DIR}/scenario.cpp)
target_include_directories(qintar_scenario PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(qintar_scenario PUBLIC qintar_protocol)

add_library(qintar_scripted_server STATIC ${CMAKE_CURRENT_LIST_DIR}/scripted_server.cpp)
target_link_libraries(qintar_scripted_server PUBLIC qintar_scenario Qt6::Core Qt6::Network)

add_executable(scripted_server ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(scripted_server PRIVATE qintar_scripted_server)
