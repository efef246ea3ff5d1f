# Batched compilation (a unity build): each target's sources are compiled in
# batches of KESTRAVA_UNITY_BATCH files, one translation unit per batch, so the
# headers they share are parsed and their inline code generated once per batch,
# not once per file.
#
# CMake's own UNITY_BUILD names each file by its absolute path, so two checkouts
# would never share a cached object. Our batch files name their sources from the
# source root instead (found through an include path that ccache's base_dir
# makes relative): the batch's text is the same in every checkout.
#
# A file that cannot share a translation unit (it includes X11, whose macros and
# types leak into the files after it) is marked in its folder:
#   set_source_files_properties(x11_thing.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# A file with options of its own (COMPILE_OPTIONS …) is compiled alone as well.

# Sixteen: kestrava_app's Release batches took 580 CPU s in batches of eight and 366
# in sixteen; nineteen sanitised libraries 1,159 against 928, none above 2 GB.
# The CI preset takes 32 (the largest batches keep a size of their own).
set(KESTRAVA_UNITY_BATCH 16 CACHE STRING "Sources per batch of a batched build")
# A test binary's files share gtest's, gmock's and the app's headers and compile
# without optimisation, so one batch of up to 32 takes a quarter less CPU than
# batches of eight (app_chat_tests: 116 against 62 CPU s) and stays under 2 GB.
# The largest test binaries keep batches of eight (kestrava_batch_size).
set(KESTRAVA_UNITY_TEST_BATCH 32 CACHE STRING "Sources per batch of a test binary")
define_property(TARGET PROPERTY KESTRAVA_UNITY_BATCH BRIEF_DOCS "Sources per batch of this target")

# kestrava_batch_size(target n): the batch size of one target, where a larger batch
# would take more than the 2.5 GB a compile job may use, or where its files'
# file-local names clash.
function(kestrava_batch_size target size)
  if(TARGET ${target})
    set_property(TARGET ${target} PROPERTY KESTRAVA_UNITY_BATCH ${size})
  endif()
endfunction()

function(_kestrava_unity_sources out target)
  get_target_property(target_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(kept "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${path} NORMALIZE in_tree)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE generated)
    if(NOT in_tree OR generated)
      continue()  # made by the build: its path differs between checkouts
    endif()
    set(alone FALSE)
    foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS)
      get_source_file_property(value ${path} DIRECTORY ${target_dir} ${property})
      if(value)
        set(alone TRUE)
      endif()
    endforeach()
    if(alone)
      continue()
    endif()
    list(APPEND kept ${path})
  endforeach()
  list(SORT kept)
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# Writes a file only when its text changes, so a new configure rebuilds nothing.
function(_kestrava_write_if_changed path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

function(kestrava_unity target)
  _kestrava_unity_sources(sources ${target})
  list(LENGTH sources count)
  if(count LESS 2)
    return()
  endif()
  get_target_property(target_dir ${target} SOURCE_DIR)
  get_target_property(batch_size ${target} KESTRAVA_UNITY_BATCH)
  if(NOT batch_size)
    set(batch_size ${KESTRAVA_UNITY_BATCH})
  endif()
  # As many batches as the size asks for, their files shared out evenly (33 files
  # at 32 a batch: 17 and 16, not 32 and one that parses every header for itself).
  math(EXPR batch_count "(${count} + ${batch_size} - 1) / ${batch_size}")
  math(EXPR batch_size "(${count} + ${batch_count} - 1) / ${batch_count}")
  set(batch_dir ${CMAKE_BINARY_DIR}/unity/${target})
  set(batches "")
  set(text "")
  set(in_batch 0)
  set(index 0)
  foreach(path IN LISTS sources)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL batch_size)
      _kestrava_write_if_changed(${batch_dir}/batch_${index}.cpp "${text}")
      list(APPEND batches ${batch_dir}/batch_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(text "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    _kestrava_write_if_changed(${batch_dir}/batch_${index}.cpp "${text}")
    list(APPEND batches ${batch_dir}/batch_${index}.cpp)
  endif()
  set_source_files_properties(${sources} DIRECTORY ${target_dir} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# Every library and program below `dir` that compiles two or more sources.
function(kestrava_unity_all dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$")
      kestrava_unity(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    kestrava_unity_all(${subdir})
  endforeach()
endfunction()
