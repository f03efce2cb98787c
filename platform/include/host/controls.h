#pragma once
// The controls area's host side.

namespace platform::controls {

// Registers every built-in control class as a system class. Runs by itself at start-up;
// calling it again does nothing. True when the classes are there.
bool RegisterControlClasses();

}  // namespace platform::controls
