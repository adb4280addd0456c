// Where a start spends its time: with TAPEWISE_TRACE_STARTUP=1 in the environment, each step
// of the start-up is written to standard error with the milliseconds since the process began
// (and since the step before). Without it, a step costs one test of a flag.
#pragma once

// Notes that the start-up has reached this step.
void TraceStartup(const char* step);
// Whether steps are written at all (for work done only to trace, such as hooking a paint).
bool StartupTraced();
