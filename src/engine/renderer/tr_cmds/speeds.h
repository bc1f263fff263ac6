// The statistics that r_speeds prints once a frame.
#pragma once

// Prints the chosen report and clears the counters of both ends. The render thread must be idle.
void R_PerformanceCounters();
