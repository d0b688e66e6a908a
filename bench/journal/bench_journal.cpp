// What the journal adds to a command after its verdict: one line built and appended with
// one write to a day file. The folder is a fresh one under $TMPDIR (or the first argument's
// folder, to measure another disk).
#include "journal/journal.h"
#include "protocol/modbus_rtu.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

std::string g_folder;

journal::Transaction ReadOf(int registers) {
    journal::Transaction t;
    t.command = "Read register";
    t.port = "COM1";
    t.device = "/dev/ttyUSB0";
    t.settings = "9600,N,8,1";
    t.slave = 1;
    t.request = {0x01, 0x03, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(registers), 0x00, 0x00};
    t.response.assign(5 + 2 * registers, 0x5A);
    t.verdict = "Correct!";
    t.status = protocol::Status::Correct;
    for (int k = 0; k < registers; ++k)
        t.values.push_back({"R 0000 \xEF\xBC\x9A" "5A5A", k, 0x5A5A});
    return t;
}

void BM_LineOnly(benchmark::State& state) {
    const journal::Transaction t = ReadOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            journal::TransactionLine("2026-12-18T20:10:26.123Z", "console", "0a1b2c3d-1", t));
}
BENCHMARK(BM_LineOnly)->Arg(1)->Arg(112)->Unit(benchmark::kMicrosecond);

void BM_TransactionAppended(benchmark::State& state) {
    journal::Journal j({journal::Place::Kind::DayFiles, g_folder}, "console");
    const journal::Transaction t = ReadOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(j.transaction(t));
}
BENCHMARK(BM_TransactionAppended)->Arg(1)->Arg(112)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + "/ravelin-bench-XXXXXX"
                               : QDir::tempPath() + "/ravelin-bench-XXXXXX");
    if (!dir.isValid())
        return 1;
    g_folder = dir.filePath("ravelin").toStdString();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
