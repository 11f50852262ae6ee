# Helpers shared by every subsystem's CMakeLists.
#
# kelvo_library(<name>
#     [REGISTERS]                  # holds static self-registrations: always linked whole
#     [SOURCES <files...>]         # default: every src/**/*.cpp of the folder
#     [PUBLIC_DEPS <targets...>] [PRIVATE_DEPS <targets...>])
#
# Targets link a library by its plain name. For a REGISTERS library that name is
# an interface target wrapping the archive "<name>_archive" with WHOLE_ARCHIVE, so
# the linker never drops a type registration nobody references.
function(kelvo_library name)
  cmake_parse_arguments(K "REGISTERS" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT K_SOURCES)
    file(GLOB_RECURSE K_SOURCES CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  endif()
  if(K_REGISTERS)
    set(archive ${name}_archive)
  else()
    set(archive ${name})
  endif()
  add_library(${archive} STATIC ${K_SOURCES})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${archive} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_include_directories(${archive} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  target_link_libraries(${archive} PUBLIC ${K_PUBLIC_DEPS} PRIVATE ${K_PRIVATE_DEPS})
  if(K_REGISTERS)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}>")
  endif()
endfunction()

# kelvo_add_tests(<prefix>
#     [DIR <folder>]               # default: tests
#     LIBS <targets...>
#     [LABELS <labels...>]         # e.g. "gl", "window"
#     [RESOURCE_LOCK <name>])      # tests that share one resource never run at once
#
# Every *.cpp directly in DIR becomes its own test executable "<prefix>_<file>",
# so one subsystem's tests build and fail independently of another's. Sanitizer
# options and the test environment come from kelvo_testsupport.
function(kelvo_add_tests prefix)
  if(NOT KELVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(K "" "DIR;RESOURCE_LOCK" "LIBS;LABELS" ${ARGN})
  if(NOT K_DIR)
    set(K_DIR tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${K_DIR}/*.cpp)
  set(labels ${K_LABELS})
  if(NOT labels)
    set(labels unit)
  endif()
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    set(exe ${prefix}_${stem})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${K_LIBS} kelvo_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${K_DIR})
    set(lock)
    if(K_RESOURCE_LOCK)
      set(lock RESOURCE_LOCK ${K_RESOURCE_LOCK})
    endif()
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS "${labels}" TIMEOUT 300 ${lock})
  endforeach()
endfunction()

# kelvo_resource_tree(<name> <variable> [EXTRA <folders...>])
#
# A resource tree for programs run as CTests: <build>/run/<name>/Resources
# holds a copy of the source tree's Resources, with the files of each EXTRA
# folder copied over it, made again by every build; <variable> receives
# <build>/run/<name>/Game/Bin, the working folder from which the program's
# "..\..\Resources\" reaches it.
function(kelvo_resource_tree name variable)
  cmake_parse_arguments(K "" "" "EXTRA" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/run/${name})
  file(MAKE_DIRECTORY ${root}/Game/Bin)
  set(copies COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/Resources ${root}/Resources)
  foreach(extra ${K_EXTRA})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_directory ${extra} ${root}/Resources)
  endforeach()
  add_custom_target(${name}_resources ALL ${copies} VERBATIM)
  set(${variable} ${root}/Game/Bin PARENT_SCOPE)
endfunction()
