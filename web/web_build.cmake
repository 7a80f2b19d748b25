# The browser build (emcmake cmake): the game libraries, the canvas backend and a page. The
# code generators of tools/ must run on this machine, so they come from a native build of the
# same sources (ZARUBATOSU_HOST_BUILD_DIR), configured and built here and imported; a change
# to tools/ reconfigures, and the build brings them up to date before anything uses them.
set(ZARUBATOSU_TESTS OFF)
set(ZARUBATOSU_BENCHMARKS OFF)
set(ZARUBATOSU_FUZZ OFF)
if(ZARUBATOSU_SANITIZE)
  message(FATAL_ERROR "ZARUBATOSU_SANITIZE is not available in the browser build")
endif()
set(ZARUBATOSU_HOST_BUILD_DIR "${CMAKE_BINARY_DIR}-host"
    CACHE PATH "Native build directory for the code generators of the browser build")
set(ZARUBATOSU_HOST_CMAKE_ARGS "" CACHE STRING "More arguments for the native configure")

# The native configure must not see the cross compiler: emcmake passes it only through the
# toolchain file, but CC and CXX may point at it too.
set(host_env ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
             --unset=LDFLAGS --unset=EMMAKEN_JUST_CONFIGURE)
execute_process(
  COMMAND ${host_env} ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${ZARUBATOSU_HOST_BUILD_DIR}
          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARUBATOSU_TESTS=OFF -DZARUBATOSU_EXPORT_HOST_TOOLS=ON
          ${ZARUBATOSU_HOST_CMAKE_ARGS}
  RESULT_VARIABLE host_configure OUTPUT_QUIET)
if(NOT host_configure EQUAL 0)
  message(FATAL_ERROR "The native build of the code generators in ${ZARUBATOSU_HOST_BUILD_DIR} "
                      "failed to configure")
endif()
include(${ZARUBATOSU_HOST_BUILD_DIR}/host_tools_targets.cmake)
execute_process(
  COMMAND ${host_env} ${CMAKE_COMMAND} --build ${ZARUBATOSU_HOST_BUILD_DIR} --target
          ${ZARUBATOSU_HOST_TOOLS}
  RESULT_VARIABLE host_build OUTPUT_QUIET)
if(NOT host_build EQUAL 0)
  message(FATAL_ERROR "The native build of the code generators in ${ZARUBATOSU_HOST_BUILD_DIR} "
                      "failed")
endif()
include(${ZARUBATOSU_HOST_BUILD_DIR}/host_tools.cmake)
file(GLOB_RECURSE host_tool_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/*)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${host_tool_sources})
add_custom_target(zarubatosu_host_tools
  COMMAND ${host_env} ${CMAKE_COMMAND} --build ${ZARUBATOSU_HOST_BUILD_DIR} --target
          ${ZARUBATOSU_HOST_TOOLS}
  COMMENT "Bringing the native code generators up to date")

# The data the generators read (the font files) are files of this machine, not of the
# browser's system root.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

# The JSON library is headers only, taken from this machine's package. Its folder of headers is
# given to the compiler through a folder of its own: the rest of this machine's include folder
# is not for the browser, whose system root has its own C and C++ headers.
find_package(nlohmann_json 3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
get_target_property(nlohmann_json_includes nlohmann_json::nlohmann_json
                    INTERFACE_INCLUDE_DIRECTORIES)
list(GET nlohmann_json_includes 0 nlohmann_json_include)
set(nlohmann_json_only ${CMAKE_BINARY_DIR}/nlohmann_json_include)
file(MAKE_DIRECTORY ${nlohmann_json_only})
file(CREATE_LINK ${nlohmann_json_include}/nlohmann ${nlohmann_json_only}/nlohmann SYMBOLIC)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${nlohmann_json_only})

# Debian's emscripten runs its JavaScript optimiser on node with Debian's acorn, which a node
# from elsewhere (nodesource) does not look for in /usr/share/nodejs.
if(EXISTS /usr/share/nodejs/acorn)
  set(node_path /usr/share/nodejs)
  if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    string(APPEND node_path ":$ENV{NODE_PATH}")
  endif()
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${node_path})
endif()

# The page is downloaded before it plays, so its Release build is optimised for size: -Oz
# makes the compressed code smaller than -O3 does, link-time optimisation drops what the page
# never calls across the libraries (a seventh of the compressed code), and binaryen's wasm-opt,
# which the link runs already, gains nothing more when run again.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Oz -flto")

# The game unwinds to main with exceptions; the waits sleep through ASYNCIFY.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
