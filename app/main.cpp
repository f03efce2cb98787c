// The tuner program: the host runs its entry on the program's own thread.
#include "app/tuner_app.h"
#include "host/run_program.h"

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, &TunerMain); }
