// Reading a 100,000-triangle OBJ text: the OBJ model's reader (tokens,
// vertices, faces and both kinds of normals) beside assimp's import of the
// same text, in the same run.

#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <string>

#include "zt510/objreader.h"

namespace {

// A grid of 224 x 224 quads, each two triangles: 100,352 triangles.
const std::string& GridText() {
    // Built on the first call and kept for the run; both benchmarks call this before their loops,
    // so making the text is not timed.
    static const std::string text = [] {
        constexpr int kSide = 224;
        std::string out;
        // 8 MiB holds the 50,625 vertex lines and 100,352 face lines, so the string does not
        // regrow.
        out.reserve(8 << 20);
        char line[96];
        for (int y = 0; y <= kSide; ++y)
            for (int x = 0; x <= kSide; ++x) {
                // Heights cycle through 0 to 0.1, so the normals differ across the grid: x = 2, y
                // = 1 gives 17 % 11 = 6, height 0.06.
                std::snprintf(line, sizeof line, "v %d.5 %g %d.25\n", x, 0.01 * ((x * 7 + y * 3) % 11), y);
                out += line;
            }
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // OBJ indices start at 1 and a row has 225 vertices: the first quad has a = 1, b =
                // 2, c = 226, d = 227.
                const int a = y * (kSide + 1) + x + 1;
                const int b = a + 1;
                const int c = a + kSide + 1;
                const int d = c + 1;
                // Both triangles share the edge b-c and wind the same way, so their normals face
                // +Y together.
                std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, c, b, b, c, d);
                out += line;
            }
        return out;
    }();
    return text;
}

void BM_ObjModelReader(benchmark::State& state) {
    const std::string& text = GridText();
    for (auto _ : state) {
        // A new mesh per pass, so its allocation and release are timed too.
        ZT510::ObjMesh mesh;
        if (!ZT510::ParseObj(text, mesh)) {
            state.SkipWithError("the grid was refused");
            return;
        }
        ZT510::ComputeObjNormals(mesh);
        benchmark::DoNotOptimize(mesh.m_vertices.data());
    }
    // The 224 repeats GridText's local kSide; change them together.
    state.counters["triangles"] = 2.0 * 224 * 224;
}
BENCHMARK(BM_ObjModelReader)->Unit(benchmark::kMillisecond);

void BM_AssimpImport(benchmark::State& state) {
    const std::string& text = GridText();
    for (auto _ : state) {
        Assimp::Importer importer;
        // The "obj" hint stands in for a file extension, which text in memory lacks; the importer
        // owns the returned scene.
        const aiScene* scene =
            importer.ReadFileFromMemory(text.data(), text.size(), aiProcess_GenSmoothNormals, "obj");
        if (!scene || scene->mNumMeshes == 0) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene->mMeshes[0]->mVertices);
    }
    state.counters["triangles"] = 2.0 * 224 * 224;
}
BENCHMARK(BM_AssimpImport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
