# Makes the differential test's archive set in OUT (cmake -P, from the build): once per
# build, and again only when the generator script, the count or the key change. The set's
# key (the script's SHA-256, the count and the key) is kept in OUT/set-key; STAMP is
# touched when the set is ready. Without python3 nothing is made: the test names the tool.
#   cmake -DSCRIPT=... -DOUT=... -DCOUNT=... -DKEY=... -DSTAMP=... -P make_set.cmake
file(SHA256 "${SCRIPT}" Hash)
set(Want "${Hash} ${COUNT} ${KEY}")
set(Have "")
if(EXISTS "${OUT}/set-key" AND EXISTS "${OUT}/manifest.json")
  file(READ "${OUT}/set-key" Have)
endif()
if(NOT Have STREQUAL Want)
  find_program(PYTHON3 python3)
  if(NOT PYTHON3)
    message(WARNING "python3 is missing: the differential archive set is not made")
    return()
  endif()
  file(REMOVE_RECURSE "${OUT}")
  file(MAKE_DIRECTORY "${OUT}")
  execute_process(COMMAND "${PYTHON3}" "${SCRIPT}" "${OUT}" "${COUNT}" "${KEY}" RESULT_VARIABLE Status)
  if(NOT Status EQUAL 0)
    file(REMOVE_RECURSE "${OUT}")
    message(FATAL_ERROR "${SCRIPT} failed: ${Status}")
  endif()
  file(WRITE "${OUT}/set-key" "${Want}")
endif()
file(TOUCH "${STAMP}")
