# In a native build configured for the browser build's code generators: writes the names of
# the executables in tools/ (host_tools_targets.cmake, now) and a file that imports them
# (host_tools.cmake, at generation), for web_build.cmake to include.
if(NOT ZARUBATOSU_EXPORT_HOST_TOOLS)
  return()
endif()
get_property(host_tools DIRECTORY ${PROJECT_SOURCE_DIR}/tools PROPERTY BUILDSYSTEM_TARGETS)
set(imports "")
set(names "")
foreach(tool ${host_tools})
  get_target_property(type ${tool} TYPE)
  if(type STREQUAL "EXECUTABLE")
    list(APPEND names ${tool})
    string(APPEND imports "add_executable(${tool} IMPORTED GLOBAL)\n"
           "set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION \"$<TARGET_FILE:${tool}>\")\n")
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/host_tools_targets.cmake "set(ZARUBATOSU_HOST_TOOLS \"${names}\")\n")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/host_tools.cmake CONTENT "${imports}")
