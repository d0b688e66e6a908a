// What Open and the port list's drop-down pay to find the machine's ports: the sysfs listing,
// the whole COM1..COM6 resolution over it, and Qt's listing of the same ports for scale.
#include "link/ports/port_names.h"

#include <QSerialPortInfo>
#include <benchmark/benchmark.h>

namespace {

void BM_ListSerialPorts(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ListSerialPorts());
}
BENCHMARK(BM_ListSerialPorts)->Unit(benchmark::kMicrosecond);

void BM_ResolveSixComNames(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ResolveComPorts(6));
}
BENCHMARK(BM_ResolveSixComNames)->Unit(benchmark::kMicrosecond);

void BM_QtAvailablePorts(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QSerialPortInfo::availablePorts());
}
BENCHMARK(BM_QtAvailablePorts)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
