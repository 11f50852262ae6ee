// The conversion of a 100,000-triangle Maya scene, stage by stage: the scene
// read by the Maya library, the FBX export, the FBX import, the model file,
// the hulls and the whole conversion, beside the model importer alone
// reading the same scene with the same post-processing.

#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "collisionhulls.h"
#include "converterfolders.h"
#include "fbxmodelimport.h"
#include "maya/mfileio.h"
#include "maya/mglobal.h"
#include "maya/mlibrary.h"
#include "mayabinaryconversion.h"
#include "mayaexport.h"
#include "meshbounds.h"
#include "records/modelfile.h"

namespace {

constexpr int kObjects = 10;
constexpr int kColumns = 100;
constexpr int kRows = 50;  // 10 objects x 100 x 50 quads = 100,000 triangles

// A working copy and a resource tree with the scene, for the whole run.
struct Tree {
    std::filesystem::path root;
    std::string work, res, scene, fbx, model, shapes;

    Tree() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer that
        // ends in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        work = (root / "work").string();
        res = (root / "res").string();
        std::filesystem::create_directories(root / "work/Art/Assets/Track");
        std::filesystem::create_directories(root / "res/Models/Track");
        std::filesystem::create_directories(root / "res/Shapes/Track");
        scene = work + "/Art/Assets/Track/m_track.mb";
        fbx = res + "/Models/Track/m_track.fbx";
        model = res + "/Models/Track/m_track.kmb";
        shapes = res + "/Shapes/Track/m_track.kshp";

        std::ofstream mtl(root / "work/Art/Assets/Track/m_track.mtl");
        mtl << "newmtl road\nKd 0.5 0.5 0.5\nmap_Kd t_road.psd\n";
        // The scene is written as OBJ text under its .mb name, which is why the Assimp benchmark
        // can read a plain copy of it.
        std::ofstream out(scene);
        out << "mtllib m_track.mtl\n";
        // OBJ indices start at 1 and run on through the whole file. Each object adds 51 x 101 =
        // 5,151 vertices, so Segment1 starts at 5,152.
        int base = 1;
        for (int o = 0; o < kObjects; ++o) {
            out << "o Segment" << o << "\nusemtl road\n";
            // One more point than quads in each direction. The x offset joins the segments:
            // Segment0 ends at x = 100, where Segment1 begins.
            for (int r = 0; r <= kRows; ++r)
                for (int c = 0; c <= kColumns; ++c)
                    out << "v " << c + o * kColumns << ' ' << r << ' ' << std::sin(c * 0.3) * std::cos(r * 0.2) << '\n';
            // Same order as the vertices, so one number serves as both position and texture index
            // in a face.
            for (int r = 0; r <= kRows; ++r)
                for (int c = 0; c <= kColumns; ++c) out << "vt " << c / double(kColumns) << ' ' << r / double(kRows) << '\n';
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c) {
                    // The corners of one quad, split along a-e with the same winding for both
                    // halves. The first quad has a = 1, b = 2, d = 102, e = 103 and gives
                    // triangles 1 2 103 and 1 103 102.
                    const int a = base + r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
                    out << "f " << a << '/' << a << ' ' << b << '/' << b << ' ' << e << '/' << e << '\n';
                    out << "f " << a << '/' << a << ' ' << e << '/' << e << ' ' << d << '/' << d << '\n';
                }
            base += (kRows + 1) * (kColumns + 1);
        }
        out.close();

        setenv("MAYA_LOCATION", root.c_str(), 1);
        MLibrary::initialize("Brimhold");
        MGlobal::executeCommand("loadPlugin fbxmaya.mll;");
        // Convert receives only the source path, so the output locations depend on these globals.
        g_workingFolder.m_path = work;
        g_resourcesFolder.m_path = res;
    }
    ~Tree() {
        // The false keeps cleanup from ending the process, so the folder can still be removed.
        MLibrary::cleanup(0, false);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

// Built on first use and kept until the process exits. Calling it before a benchmark's loop keeps
// the set-up out of the timing.
Tree& TheTree() {
    static Tree tree;
    return tree;
}

void BM_AssimpAloneReadsTheScene(benchmark::State& state) {
    Tree& tree = TheTree();
    const std::string obj = tree.root.string() + "/work/Art/Assets/Track/m_track.obj";
    // The importer chooses its reader by extension, hence the .obj copy. The library may call this
    // function again with more iterations, and without overwrite_existing the second copy would
    // throw.
    std::filesystem::copy_file(tree.scene, obj, std::filesystem::copy_options::overwrite_existing);
    for (auto _ : state) {
        // The importer owns the scene, so freeing it is part of each measured iteration.
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(obj, aiProcess_ValidateDataStructure | aiProcess_Triangulate |
                                                          aiProcess_GenSmoothNormals | aiProcess_CalcTangentSpace);
        if (!scene) state.SkipWithError("assimp could not read the scene");
        benchmark::DoNotOptimize(scene);
    }
}

void BM_SceneOpen(benchmark::State& state) {
    Tree& tree = TheTree();
    for (auto _ : state) {
        // Forces an empty scene, dropping unsaved changes, so that each open starts from the same
        // state; its cost is included.
        MFileIO::newFile(true);
        if (!MFileIO::open(tree.scene.c_str())) state.SkipWithError("the scene did not open");
    }
}

void BM_FbxExport(benchmark::State& state) {
    Tree& tree = TheTree();
    for (auto _ : state) {
        // A true result means failure here, the reverse of MFileIO::open.
        if (ExportMayaToFbx(KUTL::Path(tree.scene), KUTL::Path(tree.fbx))) state.SkipWithError("export failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(tree.fbx));
}

void BM_FbxImport(benchmark::State& state) {
    Tree& tree = TheTree();
    // Lets this benchmark run alone under a filter; the export stays outside the timed loop.
    if (!std::filesystem::exists(tree.fbx)) ExportMayaToFbx(KUTL::Path(tree.scene), KUTL::Path(tree.fbx));
    for (auto _ : state) {
        std::unique_ptr<KelvoGFX::ModelData> model = ImportFbxModel(tree.fbx, tree.work);
        if (!model) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(model.get());
    }
}

// Exports afresh and computes the bounds before the caller's loop, so its users neither depend on
// earlier benchmarks nor time this work.
std::unique_ptr<KelvoGFX::ModelData> ImportedModel() {
    Tree& tree = TheTree();
    ExportMayaToFbx(KUTL::Path(tree.scene), KUTL::Path(tree.fbx));
    std::unique_ptr<KelvoGFX::ModelData> model = ImportFbxModel(tree.fbx, tree.work);
    for (const KelvoGFX::ModelData::Entry& entry : model->GetEntries()) ComputeMeshBounds(*entry.mesh);
    return model;
}

void BM_ModelFileWrite(benchmark::State& state) {
    const std::unique_ptr<KelvoGFX::ModelData> model = ImportedModel();
    for (auto _ : state) {
        if (KelvoGFX::WriteModelFile(TheTree().model, *model) != 0) state.SkipWithError("write failed");
    }
}

void BM_Hulls(benchmark::State& state) {
    const std::unique_ptr<KelvoGFX::ModelData> model = ImportedModel();
    MayaBinaryConversion conversion;
    // This overload uses HACD and prints a line per hull, so console output is part of the time.
    for (auto _ : state) DecomposeToShapes(conversion, *model, KUTL::Path(TheTree().shapes));
}

void BM_WholeConversion(benchmark::State& state) {
    MayaBinaryConversion conversion;
    for (auto _ : state) {
        if (!conversion.Convert(KUTL::Path(TheTree().scene))) state.SkipWithError("conversion failed");
    }
}

BENCHMARK(BM_AssimpAloneReadsTheScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FbxExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FbxImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelFileWrite)->Unit(benchmark::kMillisecond);
// Fixed at one iteration, so the library does not repeat the run to reach its minimum time; the
// result is a single sample.
BENCHMARK(BM_Hulls)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WholeConversion)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Stands outside the unnamed namespace because the macro defines main.
BENCHMARK_MAIN();
