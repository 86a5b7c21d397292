// The median of the benchmarks' runs.
#include "tools/benchsupport/BenchRuns.h"

#include <algorithm>

namespace bench {

double Median(std::vector<double> Values) {
    if (Values.empty()) return 0;
    std::sort(Values.begin(), Values.end());
    const size_t middle = Values.size() / 2;
    return Values.size() % 2 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

} // namespace bench
