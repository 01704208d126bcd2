# The scripted game server: a library for tests and the program
# build/tools/scripted_server for the demo. Included from tools/, so the
# program lands directly in build/tools.
add_library(qintar_scripted_server STATIC ${CMAKE_CURRENT_LIST_DIR}/scripted_server.cpp)
target_include_directories(qintar_scripted_server PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(qintar_scripted_server PUBLIC qintar_protocol Qt6::Core Qt6::Network)

add_executable(scripted_server ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(scripted_server PRIVATE qintar_scripted_server)
