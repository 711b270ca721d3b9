# The browser build's program and page: idlegame.js/.wasm/.data beside index.html in the build folder.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp)
# The plant laid out several times (?copies=N) for the figures; the rest of the simulator is native.
add_executable(idlegame_web ${WEB_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/sim/SceneCopies.cpp)
set_target_properties(idlegame_web PROPERTIES OUTPUT_NAME idlegame SUFFIX ".js")
target_compile_options(idlegame_web PRIVATE ${IDLE_WARNINGS})
target_link_libraries(idlegame_web PRIVATE game)
target_link_options(idlegame_web PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
  # The scene and its assets, fetched beside the program and read as files.
  --preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets)
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.json)
set_property(TARGET idlegame_web APPEND PROPERTY LINK_DEPENDS ${WEB_ASSET_FILES})

file(GLOB WEB_PAGE_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/page/*)
foreach(page_file ${WEB_PAGE_FILES})
  get_filename_component(name ${page_file} NAME)
  configure_file(${page_file} ${CMAKE_CURRENT_BINARY_DIR}/${name} COPYONLY)
endforeach()
# The page's sounds, fetched by sound.js from audio/.
file(GLOB WEB_AUDIO_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/page/audio/*.wav)
foreach(audio_file ${WEB_AUDIO_FILES})
  get_filename_component(name ${audio_file} NAME)
  configure_file(${audio_file} ${CMAKE_CURRENT_BINARY_DIR}/audio/${name} COPYONLY)
endforeach()
