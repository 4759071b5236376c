# The vessel modules as 32-bit Windows DLLs, configured with the mingw-w64
# toolchain (mingw-i686.cmake): the same module folders as the headless build,
# compiled in the layout a build for the simulator uses (host/windows/hostapi.h
# first, then the API headers standing in for the SDK's include folder), each
# linked against import libraries made from the API headers alone and checked
# for its exports and imports. Only compiling and linking: nothing here runs.
enable_language(RC)
set(SDK_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TALVOR_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
add_compile_options(-Wall -Wextra -Werror)
# As the real target's compiler: no GNU extensions, so no M_PI from math.h.
set(CMAKE_CXX_EXTENSIONS OFF)
# Only the libraries a module may import are linked by default.
set(CMAKE_CXX_STANDARD_LIBRARIES "-lkernel32 -luser32 -lgdi32")

file(GLOB API_HEADERS ${CMAKE_SOURCE_DIR}/host/include/*.h ${CMAKE_SOURCE_DIR}/host/windows/*.h)
set(IMPORT_DIR ${CMAKE_BINARY_DIR}/sdk)
add_custom_command(OUTPUT ${IMPORT_DIR}/libhost.a ${IMPORT_DIR}/libsound.a
  COMMAND sh ${SDK_DIR}/importlibs.sh ${CMAKE_CXX_COMPILER} ${CMAKE_SOURCE_DIR} ${IMPORT_DIR}
  DEPENDS ${API_HEADERS} ${SDK_DIR}/importlibs.sh ${SDK_DIR}/../importdef.mjs
  COMMENT "Import libraries of the host and the sound plug-in from the API headers")
add_custom_target(sdk_libs DEPENDS ${IMPORT_DIR}/libhost.a ${IMPORT_DIR}/libsound.a)

# What the module folders link as `host`: the API headers and the host's and
# sound plug-in's import libraries.
add_library(host INTERFACE)
add_dependencies(host sdk_libs)
target_include_directories(host INTERFACE ${CMAKE_SOURCE_DIR}/host/windows ${CMAKE_SOURCE_DIR}/host/include)
target_link_libraries(host INTERFACE ${IMPORT_DIR}/libhost.a ${IMPORT_DIR}/libsound.a)

# The SDK's glue: GetModuleVersion, linked into every module as in the headless build.
add_library(host_glue OBJECT ${CMAKE_SOURCE_DIR}/host/glue/module_glue.cpp)
target_link_libraries(host_glue PRIVATE host)

find_program(MINGW_OBJDUMP i686-w64-mingw32-objdump REQUIRED)

function(talvor_module name)
  add_library(${name} SHARED ${ARGN} $<TARGET_OBJECTS:host_glue>)
  target_link_libraries(${name} PRIVATE host)
  target_compile_definitions(${name} PRIVATE TALVOR_VESSEL_MODULE)
  target_link_options(${name} PRIVATE -static-libgcc -static-libstdc++ -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${TALVOR_MODULE_DIR})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND sh ${SDK_DIR}/check_dll.sh ${MINGW_OBJDUMP} $<TARGET_FILE:${name}>)
  set_property(GLOBAL APPEND PROPERTY TALVOR_MODULES ${name})
endfunction()

foreach(dir launchsite spentparts launcher)
  add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${dir})
endforeach()

# A module's dialog templates (the file its build depends on) are compiled into it.
get_property(modules GLOBAL PROPERTY TALVOR_MODULES)
foreach(m ${modules})
  get_target_property(deps ${m} LINK_DEPENDS)
  foreach(d ${deps})
    if(d MATCHES "\\.rc$")
      target_sources(${m} PRIVATE ${d})
    endif()
  endforeach()
endforeach()

# Units that show what the check catches, each built as a module of its own on request.
file(GLOB fixtures ${SDK_DIR}/../fixtures/*.cpp)
foreach(f ${fixtures})
  get_filename_component(n ${f} NAME_WE)
  talvor_module(fixture_${n} ${f})
  set_target_properties(fixture_${n} PROPERTIES EXCLUDE_FROM_ALL ON)
endforeach()
