#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Ratios of ours against a baseline, one per pair of turns taken side by side:
// their least, median and greatest go into the benchmark's counters as
// <name>_min, <name>_median and <name>_max, so that the table shows how far a
// figure moved within the run, not only where it sat.
void reportRatioSpread(benchmark::State &state, const std::string &name, std::vector<double> ratios);
