# Builds probe targets of the layer test in BUILD_DIR:
#   ACCEPTED  a target whose includes point down: it must build;
#   REFUSED   TARGET=HEADER pairs, separated by commas: each must fail to build, the compiler saying that
#             it cannot find HEADER (and not for another reason).
function(build target result output)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

build(${ACCEPTED} code text)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${ACCEPTED}, whose includes point down, does not build:\n${text}")
endif()
string(REPLACE "," ";" probes "${REFUSED}")
foreach(probe ${probes})
  string(REPLACE "=" ";" parts "${probe}")
  list(GET parts 0 target)
  list(GET parts 1 header)
  build(${target} code text)
  if(code EQUAL 0)
    message(FATAL_ERROR "${target} built, though it includes ${header} from a room that may not use it")
  endif()
  string(FIND "${text}" "${header}: No such file or directory" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${target} failed, but not for want of ${header}:\n${text}")
  endif()
  message(STATUS "${target}: refused, ${header} not found")
endforeach()
