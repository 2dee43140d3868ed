# Fails unless the library's dynamic symbol table defines exactly the 19 names of
# the plug-in's interface. Run: cmake -DNM=... -DLIBRARY=... -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(found)
foreach(line ${lines})
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
  list(APPEND found ${name})
endforeach()
list(SORT found)
set(expected BoolFalse BoolTrue BooleanToStr Create Destroy GetLastError GetMetaboliteInfoListByGUID
  GetMetabolitesGUIDList GetSubstanceChecksumByGUID GetSubstanceInfoListByGUID GetSubstancesGUIDList
  IncompleteAttributeName IncompleteMetabsAttributeName OpenUI SetModelVersions ShowSubstanceErrorMessages
  StrToBoolean VanTHoffTempConversion Version)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
message(STATUS "exactly the 19 names are exported")
