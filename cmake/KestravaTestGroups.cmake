# Run by CTest (through the TEST_INCLUDE_FILES of kestrava_test_groups): lists the
# cases of a test binary and writes one CTest test per group of them, each group
# one process of the binary with a --gtest_filter (started through a launcher,
# such as run-under-xvfb, when one is given). Suites stay whole in a group; a
# suite larger than a group is split into runs of cases.

# The binary's enabled cases as "Suite.Case" lines, in its own order.
function(_kestrava_list_cases out executable working_dir timeout)
  execute_process(
    COMMAND "${executable}" --gtest_list_tests
    WORKING_DIRECTORY "${working_dir}"
    TIMEOUT ${timeout}
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${executable} failed (${result}):\n${listing}${listing_errors}")
  endif()
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(cases "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)( +#.*)?$")
      set(case "${CMAKE_MATCH_1}")
      # Disabled cases stay out, as gtest leaves them out of a run.
      if(NOT suite MATCHES "(^|/)DISABLED_" AND NOT case MATCHES "^DISABLED_")
        list(APPEND cases "${suite}.${case}")
      endif()
    endif()
  endforeach()
  set(${out} "${cases}" PARENT_SCOPE)
endfunction()

# The filters of the groups: whole suites as "Suite.*" (a suite of one case by its name),
# runs of one larger suite case by case;
# out_sizes gets each group's number of cases.
function(_kestrava_group_filters out out_sizes cases group_size)
  # Cases per suite, suites in order of appearance (a suite's name is a valid variable name).
  set(suites "")
  foreach(case IN LISTS cases)
    string(REGEX REPLACE "\\.[^.]*$" "" suite "${case}")
    if(NOT DEFINED count_${suite})
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
      set(cases_${suite} "")
    endif()
    math(EXPR count_${suite} "${count_${suite}} + 1")
    list(APPEND cases_${suite} "${case}")
  endforeach()

  set(filters "")
  set(sizes "")
  set(filter "")
  set(size 0)
  foreach(suite IN LISTS suites)
    math(EXPR grown "${size} + ${count_${suite}}")
    if(size GREATER 0 AND grown GREATER group_size)
      list(APPEND filters "${filter}")
      list(APPEND sizes ${size})
      set(filter "")
      set(size 0)
    endif()
    if(count_${suite} GREATER group_size)
      # Runs of group_size cases; the last run starts the next group.
      foreach(case IN LISTS cases_${suite})
        if(size EQUAL group_size)
          list(APPEND filters "${filter}")
          list(APPEND sizes ${size})
          set(filter "")
          set(size 0)
        endif()
        string(APPEND filter "${case}:")
        math(EXPR size "${size} + 1")
      endforeach()
    elseif(count_${suite} EQUAL 1)
      string(APPEND filter "${cases_${suite}}:")
      math(EXPR size "${size} + 1")
    else()
      string(APPEND filter "${suite}.*:")
      math(EXPR size "${size} + ${count_${suite}}")
    endif()
  endforeach()
  if(size GREATER 0)
    list(APPEND filters "${filter}")
    list(APPEND sizes ${size})
  endif()
  list(TRANSFORM filters REPLACE ":$" "")
  set(${out} "${filters}" PARENT_SCOPE)
  set(${out_sizes} "${sizes}" PARENT_SCOPE)
endfunction()

# kestrava_write_test_groups(NAME target EXECUTABLE path WORKING_DIR dir GROUP_SIZE n TIMEOUT s CTEST_FILE file
#                            [LAUNCHER path] [ENVIRONMENT var=value...] [GROUP_TIMEOUT s CASE_TIMEOUT s])
# One test `target` when a single group holds every case, else `target:1/3`, `target:2/3` …,
# a group of one case named by it (`target:Suite.Case`, so `ctest -R` finds it).
# TIMEOUT bounds the listing; with GROUP_TIMEOUT a group of n cases is ended after
# GROUP_TIMEOUT + n * CASE_TIMEOUT seconds.
function(kestrava_write_test_groups)
  cmake_parse_arguments(ARG "" "NAME;EXECUTABLE;WORKING_DIR;GROUP_SIZE;TIMEOUT;CTEST_FILE;LAUNCHER;GROUP_TIMEOUT;CASE_TIMEOUT"
                        "ENVIRONMENT" ${ARGN})
  _kestrava_list_cases(cases "${ARG_EXECUTABLE}" "${ARG_WORKING_DIR}" ${ARG_TIMEOUT})
  _kestrava_group_filters(filters sizes "${cases}" ${ARG_GROUP_SIZE})
  set(command "[==[${ARG_EXECUTABLE}]==]")
  if(ARG_LAUNCHER)
    set(command "[==[${ARG_LAUNCHER}]==] ${command}")
  endif()
  set(properties "WORKING_DIRECTORY [==[${ARG_WORKING_DIR}]==]")
  if(ARG_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT [==[${ARG_ENVIRONMENT}]==]")
  endif()
  list(LENGTH filters groups)
  set(script "")
  set(index 0)
  foreach(filter size IN ZIP_LISTS filters sizes)
    math(EXPR index "${index} + 1")
    if(groups EQUAL 1)
      set(name "${ARG_NAME}")
    elseif(size EQUAL 1)
      set(name "${ARG_NAME}:${filter}")
    else()
      set(name "${ARG_NAME}:${index}/${groups}")
    endif()
    set(group_properties "${properties}")
    if(ARG_GROUP_TIMEOUT)
      math(EXPR timeout "${ARG_GROUP_TIMEOUT} + ${ARG_CASE_TIMEOUT} * ${size}")
      # Groups of cases that take seconds each start first in a run without
      # timings of an earlier one (the largest first), so the last to end is a short one.
      string(APPEND group_properties " TIMEOUT ${timeout} COST ${size}")
    endif()
    string(APPEND script
      "add_test([==[${name}]==] ${command} [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES ${group_properties})\n")
  endforeach()
  file(WRITE "${ARG_CTEST_FILE}" "${script}")
endfunction()
