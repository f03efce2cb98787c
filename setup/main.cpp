// tonewise-setup: starts the application manager with the "Setup.ini" beside this program.
#include "framework/application.h"
#include "host/run_program.h"
#include "setup_app.h"

namespace {
// The one application object, which the program entry finds and runs.
SetupApp theApp;
}  // namespace

int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv, narrow::ApplicationMain);
}
