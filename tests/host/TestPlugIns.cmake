# Test plug-ins: real shared libraries that the host tests load with dlopen.
function(tern_host_test_plugin name base folder)
  add_library(${name} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/host/plugin/TestPlugIn.cpp)
  target_link_libraries(${name} PRIVATE tern_host_api)
  target_compile_definitions(${name} PRIVATE TEST_PLUGIN_NAME="${name}" TEST_PLUGIN_BASE=${base} ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-plugins/${folder})
endfunction()
tern_host_test_plugin(HostTestA 0xA000 pair)
tern_host_test_plugin(HostTestB 0xB000 pair)
tern_host_test_plugin(HostTestDup 0xC000 dup TEST_PLUGIN_DUPLICATE)
tern_host_test_plugin(HostTestAsk 0xD000 ask TEST_PLUGIN_ASKS)
# Load order: A needs Z (loaded first although its name sorts last); Lonely needs Z too
# but sits alone in its folder.
tern_host_test_plugin(HostOrderA 0xE000 order TEST_PLUGIN_NEEDS=0xF000)
tern_host_test_plugin(HostOrderZ 0xF000 order)
tern_host_test_plugin(HostOrderLonely 0xE800 lonely TEST_PLUGIN_NEEDS=0xF000)

# The UI test plug-in: hidden visibility, the shared JUCE, a folder of its own.
add_library(HostTestUI MODULE ${CMAKE_CURRENT_SOURCE_DIR}/host/plugin/UiTestPlugIn.cpp)
target_link_libraries(HostTestUI PRIVATE tern_host_api tern_juce)
set_target_properties(HostTestUI PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-plugins/ui)

# The toolkit's test plug-in: a palette shown through the toolkit's JUCE views.
add_library(ToolkitTestUI MODULE ${CMAKE_CURRENT_SOURCE_DIR}/host/plugin/ToolkitTestPlugIn.cpp)
target_link_libraries(ToolkitTestUI PRIVATE tern_desk_toolkit tern_host_api tern_juce)
set_target_properties(ToolkitTestUI PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-plugins/toolkit)
add_dependencies(test_ui ToolkitTestUI)
