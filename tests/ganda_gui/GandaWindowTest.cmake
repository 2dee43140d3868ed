# ganda_add_window_test(NAME SOURCES s... [INCLUDES dir...])
# A test of Ganda's windows, driven as a user drives them on a scratch
# installation with the real plug-in and the stand-in engines; the program itself
# is at hand to be started as a process.
find_package(Qt6 REQUIRED COMPONENTS Test)

function(ganda_add_window_test name)
  cmake_parse_arguments(T "" "" "SOURCES;INCLUDES" ${ARGN})
  kv_add_test(${name} LABELS gui db e2e
    SOURCES ${CMAKE_SOURCE_DIR}/tests/ganda_store/GandaStoreFixture.h
            ${CMAKE_SOURCE_DIR}/tests/ganda_store/GandaStoreFixture.cpp
            ${T_SOURCES}
    LIBS ganda_gui Qt6::Test)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/ganda_store ${T_INCLUDES})
  target_compile_definitions(${name} PRIVATE
    KIMO_LIBRARY="$<TARGET_FILE:KIMO_DLL>"
    GANDA_PATH="$<TARGET_FILE:Ganda>")
  add_dependencies(${name} Ganda ganda_databases ganda_install kimo_databases KIMO_DLL Varurodeda)
  if(TARGET Devaravuvuv)
    add_dependencies(${name} Devaravuvuv)
  endif()
endfunction()
