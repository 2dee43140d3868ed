#pragma once

// The whole engine run; returns the exit code.
int RunVeldaEngine(int argc, char** argv);
