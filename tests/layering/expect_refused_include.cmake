# Compiles SOURCE (fed on standard input, so that quoted includes are looked up in WORK_DIR as
# they would be for a file of that folder) with COMPILER and the include directories INCLUDES
# ("|"-separated). Passes only when the compile fails because REFUSED cannot be found.
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
set(arguments -std=c++20 -fsyntax-only)
foreach(dir IN LISTS include_dirs)
    list(APPEND arguments -I${dir})
endforeach()
list(APPEND arguments -x c++ -)
execute_process(COMMAND ${COMPILER} ${arguments}
    INPUT_FILE ${SOURCE}
    WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "<${REFUSED}> was found from ${WORK_DIR} with ${INCLUDES}: "
                        "the layers' include roots let a wrong-way include through")
endif()
string(FIND "${output}" "${REFUSED}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the compile failed, but not on <${REFUSED}>:\n${output}")
endif()
message(STATUS "<${REFUSED}> refused, as it should be")
