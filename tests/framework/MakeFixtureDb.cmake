# cmake -DSQL=<script> -DOUT=<database file> -DLOCK=<firebird lock folder> -P MakeFixtureDb.cmake
# Builds a database file from an SQL script with the embedded engine (isql-fb):
# the script holds the schema and rows, the database header is added here.
find_program(ISQL NAMES isql-fb isql-fb3 REQUIRED)
set(ENV{FIREBIRD_LOCK} "${LOCK}")
file(REMOVE "${OUT}")
file(READ "${SQL}" body)
set(script "${OUT}.sql")
file(WRITE "${script}" "CREATE DATABASE '${OUT}' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n${body}\n")
execute_process(COMMAND "${ISQL}" -q -b -i "${script}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE "${script}")
if(NOT rc EQUAL 0 OR NOT EXISTS "${OUT}")
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "isql-fb failed on ${SQL} (${rc}):\n${out}\n${err}")
endif()
