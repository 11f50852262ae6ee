// The time from a saved change of one registered type's source to its live
// object answering from the rebuilt module, beside a bare compile of the same
// unit with the same recorded flags (the floor: everything above it is the
// module's link, its load and the swap).

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "engine/compilerecords.h"
#include "engine/engine.h"
#include "enginetest/headlessengine.h"
#include "enginetest/quietstreams.h"
#include "roadprobe.h"
#include "testsupport/tempdir.h"
#include "wholefile.h"
#include "win32/process.h"

namespace {

using enginetest::QuietStreams;
using testsupport::TempDir;

// Rewrites the probe's source so that Answer returns value.
void SaveAnswer(const std::string& original, int value) {
    std::string text = original;
    // Starts from the original text each time, since "return 1;" is gone after the first rewrite.
    // The 9 is the length of that text, which must occur in the source: otherwise find returns
    // npos and replace throws.
    text.replace(text.find("return 1;"), 9, "return " + std::to_string(value) + ";");
    std::ofstream(KELVO_ROADPROBE_SOURCE, std::ios::binary | std::ios::trunc) << text;
}

void SaveToSwap(benchmark::State& state) {
    // Read before the first rewrite, because the benchmark edits the real source file and puts
    // this text back at the end.
    const std::string original = TempDir::Read(KELVO_ROADPROBE_SOURCE);
    TempDir artifacts;
    bool failed = false;
    {
        QuietStreams quiet;
        enginetest::HeadlessEngine engine;
        engine->m_runtimeObjectSystem.m_compiler->m_outputFolder = artifacts.Str();
        // The id is kept, not the pointer, because a swap replaces the object; answer looks it up
        // afresh on each call and gives 0 when there is none.
        const uint32_t id = engine->m_factory.Create("RoadProbe")->m_objectID;
        auto answer = [&] {
            KUTL::KelvoPointer<KENG::EngineObject> probe = engine->m_factory.FindObject(id);
            return probe.Get() ? static_cast<RoadProbe*>(probe.Get())->Answer() : 0;
        };
        // The source starts out answering 1, so the five iterations wait for 2 to 6. Each value is
        // new, and an old module cannot pass for the rebuilt one.
        int value = 1;
        for (auto _ : state) {
            SaveAnswer(original, ++value);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            while (answer() != value && std::chrono::steady_clock::now() < deadline) {
                // Drives the rebuild and the swap without a whole engine frame. The 1 ms sleep
                // between polls limits how finely the time is measured.
                engine->m_runtimeObjectSystem.Update(0.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (answer() != value) {
                // Leaves by break, not by return, so that the source is still restored below.
                failed = true;
                break;
            }
        }
    }
    // The block above has ended, so the engine is gone and does not react to this last write.
    std::ofstream(KELVO_ROADPROBE_SOURCE, std::ios::binary | std::ios::trunc) << original;
    if (failed) state.SkipWithError("the rebuilt type never went live");
}
// Real time is used because the compiler runs in another process, whose work this thread's CPU
// time would miss.
BENCHMARK(SaveToSwap)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BareCompile(benchmark::State& state) {
    std::string json;
    KUTL::ReadWholeFile(KELVO_COMPILE_COMMANDS, json, size_t(256) << 20);
    const std::vector<KENG::CompileRecord> records = KENG::ParseCompileRecords(json);
    const KENG::CompileRecord* record = KENG::FindCompileRecord(records, KELVO_ROADPROBE_SOURCE);
    if (!record) {
        state.SkipWithError("no compile command is recorded for the probe");
        return;
    }
    TempDir objects;
    const std::vector<std::string> arguments =
        KENG::ModuleCompileArguments(*record, "g++", (objects / "roadprobe.o").string());
    for (auto _ : state) {
        win32::ProcessOptions options;
        // Relative paths in the recorded flags are resolved against the recorded directory.
        options.m_workingFolder = record->m_directory;
        HANDLE process = win32::StartProcess(arguments, options);
        // If the process does not start, the loop is skipped and the code keeps this nonzero
        // value, so the test below reports a failure.
        DWORD code = STILL_ACTIVE;
        while (process && GetExitCodeProcess(process, &code) && code == STILL_ACTIVE)
            WaitForMultipleObjects(1, &process, FALSE, 1);
        if (process) CloseHandle(process);
        if (code != 0) {
            state.SkipWithError("the compile failed");
            break;
        }
    }
}
BENCHMARK(BareCompile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
