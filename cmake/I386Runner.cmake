# I386Runner.cmake: whether the i386 build runs its own programs natively or through qemu-i386.
#
# QV_I386_RUN picks the way: native, qemu, or auto (empty too), as
# tools/i386-mode.sh decides it.  The choice is made afresh at every
# configure and lands in CMAKE_CROSSCOMPILING_EMULATOR, which every
# test command of a target, the GoogleTest discovery and the end-to-end
# tests' QV_SIM_RUNNER take from here; a value left in the cache by an
# earlier configure is dropped, so switching ways needs no fresh build tree.
set(QV_I386_RUN "" CACHE STRING "How the i386 suite runs: native, qemu or auto (empty: auto)")
set_property(CACHE QV_I386_RUN PROPERTY STRINGS auto native qemu)

set(qvProbe ${PROJECT_SOURCE_DIR}/tools/runs-i386.sh)
execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/i386-mode.sh --reason "${QV_I386_RUN}"
    RESULT_VARIABLE qvModeFailed OUTPUT_VARIABLE qvMode ERROR_VARIABLE qvModeError
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
if(qvModeFailed)
    message(FATAL_ERROR "${qvModeError}")
endif()
string(REGEX REPLACE ":.*" "" qvWay "${qvMode}")
string(REGEX REPLACE "^[a-z]+: " "" qvWhy "${qvMode}")

unset(CMAKE_CROSSCOMPILING_EMULATOR CACHE)
set(CMAKE_CROSSCOMPILING_EMULATOR "")
if(qvWay STREQUAL "native")
    message(STATUS "i386 suite: native (${qvWhy})")
    return()
endif()

find_program(QV_QEMU_I386 qemu-i386)
if(NOT QV_QEMU_I386)
    set(qvProblem "qemu-i386 is not installed (Debian package qemu-user)")
else()
    execute_process(COMMAND sh ${qvProbe} ${QV_QEMU_I386} RESULT_VARIABLE qvQemuRunsI386)
    if(NOT qvQemuRunsI386 EQUAL 0)
        set(qvProblem "${QV_QEMU_I386} does not run a 32-bit x86 program here (${qvProbe} ${QV_QEMU_I386} fails)")
    endif()
endif()
if(NOT qvProblem)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QV_QEMU_I386})
    message(STATUS "i386 suite: emulated with ${QV_QEMU_I386} (${qvWhy})")
elseif(QV_I386_RUN STREQUAL "qemu")
    message(FATAL_ERROR "QV_I386_RUN=qemu, but ${qvProblem}")
else()
    # Building (make package) needs no emulator; only the tests do.
    message(WARNING "i386 suite: cannot run here: ${qvWhy}, and ${qvProblem}. "
        "The module and the programs build; the tests will not run.")
endif()
