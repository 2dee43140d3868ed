# Turns the shared table of engine output variables into a C++ source, so that
# the engine carries the table it was built with and needs no data files at run time.
file(READ "${IN}" content)
string(FIND "${content}" ")kvcsv" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} contains the raw-string delimiter )kvcsv")
endif()
file(WRITE "${OUT}.tmp" "// Generated from ${IN} at build time. Do not edit.\nextern const char kOutputVariablesCsv[];\nconst char kOutputVariablesCsv[] = R\"kvcsv(${content})kvcsv\";\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
