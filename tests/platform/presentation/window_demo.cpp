// The test program as a real executable with the host's main, for the window-mode test.
#include "host/run_program.h"
#include "test_program.h"

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, tw_test::TestWinMain); }
