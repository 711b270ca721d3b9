# The native runner end to end: the simulator plays a minute into a save, the plain runner plays
# that save on and a fresh one, and each run exits 0 with nothing on standard error (the sanitizer
# build writes its reports there, so a read of freed memory at exit fails this). A scene without a
# game manager plays too, with the one warning that nothing is saved.
# Run as: cmake -DIDLEGAME=<path> -DWORK=<folder> -P runner_plays_a_save.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/sim ${WORK}/fresh ${WORK}/bare)

function(run expect_stderr)
  execute_process(COMMAND ${IDLEGAME} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "idlegame ${ARGN} exited ${rc}:\n${out}\n${err}")
  endif()
  if(NOT err STREQUAL expect_stderr)
    message(FATAL_ERROR "idlegame ${ARGN} wrote to standard error:\n${err}\nexpected:\n${expect_stderr}")
  endif()
endfunction()

# The simulator's progress lines go to standard error; only its exit status and the plain runs count.
execute_process(COMMAND ${IDLEGAME} simulate --minutes 1 --seed 1 --report ${WORK}/report --save ${WORK}/sim/save.db
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
string(FIND "${err}" "Sanitizer" sanitizer)
if(NOT rc EQUAL 0 OR NOT sanitizer EQUAL -1)
  message(FATAL_ERROR "idlegame simulate exited ${rc}:\n${err}")
endif()

run("" --seconds 2 --save ${WORK}/sim/save.db)
run("" --seconds 2 --save ${WORK}/fresh/save.db)

file(WRITE ${WORK}/bare.json [[{"objects": [{"name": "Empty"}]}]])
run("warning: ${WORK}/bare.json: the scene has no GameManager, so nothing is loaded from or saved to ${WORK}/bare/save.db\n"
    --seconds 1 --save ${WORK}/bare/save.db ${WORK}/bare.json)
