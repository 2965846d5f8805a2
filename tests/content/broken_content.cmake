# Copies the content, breaks four rules in it (unsorted milestones, a repeated tower id, a
# falling production rate, a reminder whose text key has no English text) and checks that `varnok-content validate` reports exactly those and
# fails. Run with -DTOOL=varnok-content -DCONTENT=content-dir -DWORK=scratch-dir.
file(REMOVE_RECURSE ${WORK})
file(COPY ${CONTENT}/ DESTINATION ${WORK})
set(dir ${WORK}/balancing)

function(replace file from to)
  file(READ ${dir}/${file} text)
  string(FIND "${text}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} no longer holds '${from}': update this test")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
  file(WRITE ${dir}/${file} "${text}")
endfunction()

replace(floors/Tower_01_Floor_03.json [[{"level": 15, "type": "Bonus_50"}]]
        [[{"level": 9, "type": "Bonus_50"}]])
replace(floors/Tower_01_Floor_02.json [["productionRate": 140,]] [["productionRate": 100,]])
file(COPY_FILE ${dir}/towers/Tower_01.json ${dir}/towers/Tower_01_Copy.json)
replace(tower_list.json [["Tower_02"]] [["Tower_02", "Tower_01_Copy"]])
replace(global.json [["Notification.Daily.NewDay"]] [["Notification.Daily.Newday"]])

execute_process(COMMAND ${TOOL} validate ${WORK} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
set(expected [[tower_list: Found duplicate id of type: TowerBalancing  id: Tower_01
tower_list: First occurence: Tower_01_Copy
tower_list: Second occurence: Tower_01
Tower_01_Floor_02: Floor Balancing Production is not strictly monotonic increasing. idx: 4
Tower_01_Floor_03: Floor unlocks are not sorted correctly!
global: notifications: the text Notification.Daily.Newday is not a key of languages/EN.json
]])
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "validate printed:\n${output}\n${errors}\nexpected:\n${expected}")
endif()
if(NOT result EQUAL 1)
  message(FATAL_ERROR "validate exited with ${result}, expected 1")
endif()
file(REMOVE_RECURSE ${WORK})
