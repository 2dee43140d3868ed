// Varurodeda: our stand-in for the Velda leaching engine. It reads an input file
// (argument 1; a bare name is taken in the working directory), and writes its
// outputs next to it: S.out, S.sum, S.log and velda.ok on success, S.err on an
// error, the 12-line S.err when the user interrupts it (S = the input file's name
// without extension).
#include "VeldaEngine.h"

int main(int argc, char** argv) { return RunVeldaEngine(argc, argv); }
