// Devaravuvuv: our stand-in for the Zolvar surface-water engine. It reads an
// input file (argument 1) and the hand-over file Velda left next to it, and
// writes S.sum, S.log and zolvar.ok on success, S.err on an error, the 12-line
// S.err when the user interrupts it (S = the input file's name without extension).
#include "ZolvarEngine.h"

int main(int argc, char** argv) { return RunZolvarEngine(argc, argv); }
