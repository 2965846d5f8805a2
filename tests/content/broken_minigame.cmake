# Copies the content, sets the mini-game's score per microchip to 0 and gives its tutorial a code
# that repeats a symbol, and checks that `varnok-content validate` reports exactly those and
# fails. Run with -DTOOL=varnok-content -DCONTENT=content-dir -DWORK=scratch-dir.
file(REMOVE_RECURSE ${WORK})
file(COPY ${CONTENT}/ DESTINATION ${WORK})

function(replace file from to)
  file(READ ${WORK}/${file} text)
  string(FIND "${text}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} no longer holds '${from}': update this test")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
  file(WRITE ${WORK}/${file} "${text}")
endfunction()

replace(balancing/global.json [["scoreForMicrochip": 100]] [["scoreForMicrochip": 0]])
replace(tutorials/minigame_tutorial.txt
        [[code=[@symbol:symbol_star @symbol:symbol_ring]]
        [[code=[@symbol:symbol_star @symbol:symbol_star]])

execute_process(COMMAND ${TOOL} validate ${WORK} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
set(expected [[global: Mini-game scoreForMicrochip must be positive!
tutorials/minigame_tutorial.txt: minigame_intro: command 0: the code is not 4 different symbols of the board
]])
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "validate printed:\n${output}\n${errors}\nexpected:\n${expected}")
endif()
if(NOT result EQUAL 1)
  message(FATAL_ERROR "validate exited with ${result}, expected 1")
endif()
file(REMOVE_RECURSE ${WORK})
