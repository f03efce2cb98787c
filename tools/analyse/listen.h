#pragma once
// Listening mode: the tuner's capture engine on the host's wave input (whatever
// TONEWISE_AUDIO names), each posted reading taken through the screen's reading path.
#include <functional>

#include "app/reading_path.h"
#include "quarter_second.h"

struct ListenOptions {
  int trigger = reading_path::kDefaultTrigger;
  double seconds = 0.0;  // 0: until Ctrl+C or SIGTERM
};

// Status texts go to stderr as they arrive. Returns the exit status: 0 after a stop (Ctrl+C,
// SIGTERM or the time limit), 2 when the input could not be opened or went away.
int Listen(const ListenOptions& options, const std::function<void(const QuarterSecond&)>& line);
