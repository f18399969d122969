// Waiting in UI tests: a real event loop runs meanwhile, since the web engine
// and the pages' timers are driven by it (QTest's waits starve the engine).
#pragma once

#include <functional>

// Runs the event loop, checking every 10 ms, until `condition` holds; false
// after the timeout.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
// Runs the event loop for a while.
void RunEventLoop(int ms);
