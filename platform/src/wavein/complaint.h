#pragma once
// Why an input could not be opened, for the user on stderr. The program retries a failed
// open several times, so a reason is printed only when it differs from the last one.
#include <string>

namespace platform::wavein {

void Complain(const std::string& reason);

}  // namespace platform::wavein
