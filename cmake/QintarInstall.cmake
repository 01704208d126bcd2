# `cmake --install` lays out the program folder as the build does:
#   <prefix>/games/qintar/qintar with chat.ini and the advertisement module qintar_advert.so beside it,
#   <prefix>/games/common/{music,pk,qintar}/ the sounds,
#   <prefix>/plugin/ where the music-box plug-in (a program of its own) goes.
# tests/install checks that an install holds exactly what build/games holds, and the plug-in folder.
install(TARGETS qintar RUNTIME DESTINATION games/qintar)
install(TARGETS qintar_advert_module LIBRARY DESTINATION games/qintar)
install(FILES ${PROJECT_SOURCE_DIR}/resources/chat.ini DESTINATION games/qintar)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/sounds/ DESTINATION games/common FILES_MATCHING PATTERN "*.wav")
install(DIRECTORY DESTINATION plugin)
