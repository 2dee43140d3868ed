#pragma once

// The whole engine run; returns the exit code.
int RunZolvarEngine(int argc, char** argv);
