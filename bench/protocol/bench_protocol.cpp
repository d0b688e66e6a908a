// CRC of the longest frame and build-plus-check round trips of the largest read and write.
#include "protocol/modbus_rtu.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

// Times the Modbus RTU frame code under Google Benchmark: the CRC alone, then a read and a write,
// each built and checked in one iteration. Replies are made once before the timed loop and sealed
// by AppendCrc, so only the protocol calls are timed. The round trips look at the last result
// after the loop and report an error if it was not accepted.
void AppendCrc(std::uint8_t* frame, std::uint8_t length) {
    const std::uint16_t crc = ModbusCrc16(frame, length);
    // The low byte goes first, as Modbus RTU sends it. The buffer needs two bytes beyond length:
    // 253 fills indexes 253 and 254.
    frame[length] = static_cast<std::uint8_t>(crc & 0xFFU);
    frame[length + 1] = static_cast<std::uint8_t>(crc >> 8);
}

void Crc16Of255Bytes(benchmark::State& state) {
    std::array<std::uint8_t, 255> frame{};
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    for (auto _ : state) {
        // Letting the pointer escape keeps the compiler from computing the CRC of a known buffer
        // just once.
        benchmark::DoNotOptimize(frame.data());
        benchmark::DoNotOptimize(ModbusCrc16(frame.data(), 255));
    }
}
BENCHMARK(Crc16Of255Bytes);

// Build the request and check the 255-byte reply of a 125-register read.
void ReadOf125Registers(benchmark::State& state) {
    // Three header bytes, 125 * 2 = 250 data bytes and two of CRC make 255.
    std::array<std::uint8_t, 255> reply{0x01, 0x03, 250};
    for (std::size_t i = 3; i < 253; ++i) {
        reply[i] = static_cast<std::uint8_t>(i);
    }
    AppendCrc(reply.data(), 253);
    std::array<std::uint8_t, kMaxRequestLength> request{};
    std::array<std::uint8_t, kDecodeResultSize> result{};
    ExpectedReply info;
    for (auto _ : state) {
        ModbusRtuProcess(MODE_BUILD_READ, 1, READ_REGISTERS, 0, 125, 0, request, {}, info, {});
        // This call gets 0 as its count; info carries over from the build call, so the build must
        // come first.
        ModbusRtuProcess(MODE_CHECK_READ, 1, READ_REGISTERS, 0, 0, 0, {}, reply, info, result);
        benchmark::DoNotOptimize(result.data());
    }
    if (result[0] != STATUS_CORRECT) {
        state.SkipWithError("reply not accepted");
    }
}
BENCHMARK(ReadOf125Registers);

// Build a 123-register FC16 request (255 bytes) and check its echo.
void WriteOf123Registers(benchmark::State& state) {
    std::array<std::int32_t, kMaxWriteRegisters> values{};
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Both bytes of a register are equal, up to 122 * 0x0101 = 0x7A7A.
        values[k] = static_cast<std::int32_t>(k * 0x0101);
    }
    std::array<std::uint8_t, 8> echo{0x01, 0x10, 0x00, 0x00, 0x00, kMaxWriteRegisters};
    AppendCrc(echo.data(), 6);
    std::array<std::uint8_t, kMaxRequestLength> request{};
    std::array<std::uint8_t, kDecodeResultSize> result{};
    ExpectedReply info;
    for (auto _ : state) {
        BuildWriteRegisters(1, 0, kMaxWriteRegisters, values, request, info);
        ModbusRtuProcess(MODE_CHECK_WRITE, 1, TYPE_NONE, 0, 0, 0, {}, echo, info, result);
        benchmark::DoNotOptimize(result.data());
        benchmark::DoNotOptimize(request.data());
    }
    // 7 header bytes + 123 * 2 data bytes + 2 of CRC = 255.
    if (result[0] != STATUS_CORRECT || info.requestLength != 255) {
        state.SkipWithError("write not built or echo not accepted");
    }
}
BENCHMARK(WriteOf123Registers);

} // namespace

BENCHMARK_MAIN();
