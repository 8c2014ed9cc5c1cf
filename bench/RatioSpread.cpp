/*
 * Boils a list of ratios down to three benchmark counters by sorting its own copy.
 */
#include "RatioSpread.h"

#include <algorithm>

void reportRatioSpread(benchmark::State &state, const std::string &name, std::vector<double> ratios)
{
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    // An even count averages the middle two: 1.0, 1.2, 1.4, 2.0 gives 1.3.
    const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    state.counters[name + "_min"] = ratios.front();
    state.counters[name + "_median"] = median;
    state.counters[name + "_max"] = ratios.back();
}
