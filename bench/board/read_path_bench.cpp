// One reading end to end on the simulated board (request, bytes, conversion) against the
// conversion alone: the graph asks for two readings every 50 ms, the logging for one per entry.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

#include "board/simulated_board.h"
#include "board/temperature_conversion.h"
#include "board/usb_comms.h"

namespace ombrax {

namespace {

class AbortOnFailure final : public BoardFailureHandler {
  public:
    [[noreturn]] void board_failed(const std::string& message) override {
        throw std::runtime_error(message);
    }
};

void BM_ConversionOnly(benchmark::State& state) {
    std::uint16_t word = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(temperature_from_register(word));
        word = static_cast<std::uint16_t>(word + 7);
    }
}
BENCHMARK(BM_ConversionOnly);

void BM_ReadTemperatureOnSimulatedBoard(benchmark::State& state) {
    double now = 0.0;
    SimulatedBoardOptions options;
    options.seconds = [&now] { return now; };
    SimulatedBoard board(options);
    ConversionMode mode;
    AbortOnFailure failure;
    UsbComms comms(board, mode, failure, "");
    if (board.LoadFirmWare(OMBRAX_FIRMWARE_FILE) < 0) {
        state.SkipWithError("firmware file not accepted");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(comms.read_temperature());
        now += 0.05;
    }
}
BENCHMARK(BM_ReadTemperatureOnSimulatedBoard);

}  // namespace

}  // namespace ombrax
