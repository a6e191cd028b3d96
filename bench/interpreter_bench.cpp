// The interpreter on a tight loop of expressions, assignments and
// conditionals over global variables, with 0 to 125 other globals in the
// table; the figure is instructions per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "scenario/interpreter.h"
#include "scenario/loader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A small assembler for scenario code. Expressions are postfix: a 0 byte opens one, 1 precedes an
// operand, 2 an operator, and 5 closes it.
struct Code {
    Bytes bytes;
    void byte(uint8_t b) { bytes.push_back(b); }
    // Low byte first: 50000, which is 0xC350, is stored as 50 C3.
    void word(uint16_t w) { byte(static_cast<uint8_t>(w)), byte(static_cast<uint8_t>(w >> 8)); }
    void text(const char* s) {
        while (*s) byte(static_cast<uint8_t>(*s++));
        byte(0);
    }
    // The letter n after the 1 marks a number. A variable name starting with n would give the same
    // two bytes, so the names here start with an underscore.
    void number(uint16_t n) { byte(1), byte('n'), word(n); }
    void variable(const char* name) { byte(1), text(name); }
    void op(char c) { byte(2), byte(static_cast<uint8_t>(c)); }
    void end() { byte(5); }
    size_t here() const { return bytes.size(); }
    // Fills in a word written earlier as a placeholder. The target is cut to 16 bits, so the code
    // has to stay below 65536 bytes.
    void patch(size_t at, size_t target) {
        bytes[at] = static_cast<uint8_t>(target), bytes[at + 1] = static_cast<uint8_t>(target >> 8);
    }
};

// MAIN: if (@I == 0) { @V0 := 1 ... @V<prefill - 1> := 1 }
//       @I := @I + 1; @J := @I * 3 / 7; if (@J > 2) { @K := @K + @J }
//       if (@I < count) goto MAIN; end the game. The prefilled globals stand
//       before @I, @J and @K in the table, which a walk from the first entry
//       passes on every get and set.
Bytes loop_scenario(uint16_t count, int prefill) {
    Code c;
    c.byte(0), c.variable("@I"), c.number(0), c.op('='), c.end();
    c.byte(8);
    size_t if0 = c.here();
    c.word(0);
    for (int v = 0; v < prefill; ++v) {
        std::string name = "@V" + std::to_string(v);
        c.byte(0), c.number(1), c.end();
        c.byte(3), c.text(name.c_str());
    }
    c.byte(7);
    c.patch(if0, c.here());
    c.byte(0), c.variable("@I"), c.number(1), c.op('+'), c.end();
    c.byte(3), c.text("@I");
    c.byte(0), c.variable("@I"), c.number(3), c.op('*'), c.number(7), c.op('/'), c.end();
    c.byte(3), c.text("@J");
    c.byte(0), c.variable("@J"), c.number(2), c.op('>'), c.end();
    c.byte(8);
    size_t if1 = c.here();
    c.word(0);
    c.byte(0), c.variable("@K"), c.variable("@J"), c.op('+'), c.end();
    c.byte(3), c.text("@K");
    c.byte(7);
    c.patch(if1, c.here());
    c.byte(0), c.variable("@I"), c.number(count), c.op('<'), c.end();
    c.byte(8);
    size_t if2 = c.here();
    c.word(0);
    c.byte(10), c.text("MAIN");
    c.patch(if2, c.here());
    c.byte(11), c.byte(33);
    size_t name = c.here();
    c.text("MAIN");
    Code file;  // one label entry: '[' at 0, target 0, text "MAIN"
    file.word(1);
    for (uint16_t w :
         {uint16_t{'['}, uint16_t{0}, uint16_t{0}, uint16_t{0}, static_cast<uint16_t>(name), uint16_t{0}})
        file.word(w);
    for (uint8_t b : c.bytes) file.byte(b);
    return file.bytes;
}

std::string make_medium(const Bytes& file) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/novari-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "medium");
    FILE* f = std::fopen((root / "medium" / "LOOP.HGO").c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    headless_set_directories((root / "prefix").c_str(), (root / "medium").c_str());
    return root;
}

void BM_InterpreterLoop(benchmark::State& state) {
    constexpr uint16_t passes = 50000;
    std::string root = make_medium(loop_scenario(passes, static_cast<int>(state.range(0))));
    constexpr uint64_t budget = 1ull << 62;
    uint64_t instructions = 0;
    for (auto _ : state) {
        interpreter.step_budget = budget;
        start_scenario("@b:loop.hgo");
        instructions += budget - interpreter.step_budget;
        if (interpreter.faulted) state.SkipWithError("the scenario stopped");
    }
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
    state.counters["per_pass"] = static_cast<double>(instructions) /
                                 (static_cast<double>(passes) * static_cast<double>(state.iterations()));
    state.SetLabel(std::to_string(state.range(0)) + " other globals");
    std::filesystem::remove_all(root);
}
// With 125 others and @I, @J, @K the global table is full.
BENCHMARK(BM_InterpreterLoop)->Arg(0)->Arg(32)->Arg(64)->Arg(125)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
