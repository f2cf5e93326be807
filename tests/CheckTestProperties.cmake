# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what CTest received for the tests discovered in the test programs: every one runs on the
# offscreen platform under LC_ALL=C.UTF-8, and the big-file tests carry the label "large", which
# keeps them out of the ordinary run and lets 'ctest -L large' run them. Both once went missing
# without a single test failing.
#
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> -P CheckTestProperties.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${CTEST}" --show-only=json-v1
                WORKING_DIRECTORY "${BUILD_DIR}"
                OUTPUT_VARIABLE json ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed (${result}): ${errors}")
endif()

string(JSON tests GET "${json}" tests)
string(JSON count LENGTH "${tests}")
set(problems "")
set(checked 0)
set(large "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON test GET "${tests}" ${i})
  string(JSON name GET "${test}" name)
  string(JSON command GET "${test}" command)
  # Only the tests found in the GoogleTest programs; this check itself is none of them.
  if(NOT command MATCHES "--gtest_filter=")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  set(ENVIRONMENT "")
  set(ENVIRONMENT_MODIFICATION "")
  set(LABELS "")
  string(JSON properties ERROR_VARIABLE none GET "${test}" properties)
  if(NOT none)
    string(JSON propertyCount LENGTH "${properties}")
    math(EXPR lastProperty "${propertyCount} - 1")
    foreach(j RANGE ${lastProperty})
      string(JSON property GET "${properties}" ${j} name)
      string(JSON value GET "${properties}" ${j} value)
      set(${property} "${value}")
    endforeach()
  endif()
  if(NOT ENVIRONMENT MATCHES "\"QT_QPA_PLATFORM=offscreen\"")
    list(APPEND problems "${name}: QT_QPA_PLATFORM=offscreen is not set (${ENVIRONMENT})")
  endif()
  if(NOT ENVIRONMENT_MODIFICATION MATCHES "\"LC_ALL=set:C.UTF-8\"")
    list(APPEND problems "${name}: LC_ALL=C.UTF-8 is not set (${ENVIRONMENT_MODIFICATION})")
  endif()
  if(LABELS MATCHES "\"large\"")
    list(APPEND large "${name}")
  endif()
endforeach()

if(checked EQUAL 0)
  list(APPEND problems "no test of the test programs was found")
endif()
if(NOT "LargeFiles.FileOfOneStringOf200MB" IN_LIST large)
  list(APPEND problems "LargeFiles.FileOfOneStringOf200MB does not carry the label \"large\"")
endif()
if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH large largeCount)
message(STATUS "${checked} tests checked, ${largeCount} labelled \"large\"")
