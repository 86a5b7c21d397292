// What the benchmarks share: timing a step, and running our side and the
// peer's in turns. Run one after the other in one process, the side that goes
// first meets cold caches and the first touch of fresh memory, which under a
// loaded machine swings its figure; so the order alternates from run to run
// and each side is reported as its median.
#pragma once

#include <chrono>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench {

template <class Step> double Milliseconds(Step&& Run) {
    const auto start = std::chrono::steady_clock::now();
    std::forward<Step>(Run)();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The figures of every run of both sides, in run order.
template <class TOurs, class TPeer> struct TTurns {
    std::vector<TOurs> Ours;
    std::vector<TPeer> Peer;
};

// Runs each side Runs times, ours first in runs 0, 2, 4 ... and the peer first
// in runs 1, 3 ...; each side is called with the run's number, so a long step
// can be left to one run.
template <class OursRun, class PeerRun>
auto RunInTurns(int Runs, OursRun&& Ours, PeerRun&& Peer)
    -> TTurns<std::invoke_result_t<OursRun&, int>, std::invoke_result_t<PeerRun&, int>> {
    TTurns<std::invoke_result_t<OursRun&, int>, std::invoke_result_t<PeerRun&, int>> turns;
    for (int run = 0; run < Runs; ++run) {
        if (run % 2 == 0) {
            turns.Ours.push_back(Ours(run));
            turns.Peer.push_back(Peer(run));
        } else {
            turns.Peer.push_back(Peer(run));
            turns.Ours.push_back(Ours(run));
        }
    }
    return turns;
}

// The middle value, the mean of the two middle ones for an even count; 0 for none.
double Median(std::vector<double> Values);

// The median of one figure over the runs.
template <class TFigures> double Median(const std::vector<TFigures>& Runs, double TFigures::*Figure) {
    std::vector<double> values;
    for (const TFigures& run : Runs)
        values.push_back(run.*Figure);
    return Median(std::move(values));
}

} // namespace bench
