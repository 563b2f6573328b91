// What compression costs an author and a pupil: the time `arclass-content pack` spends
// compressing a model (meshopt: quantizing then encoding; Draco), and the time the
// application spends loading the model as authored and compressed (decoding included),
// for demo modules' models and glTF samples. "geometry_bytes" is the vertex and index data.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "platform/bundles/ZipArchive.h"
#include "platform/render/GlbBinary.h"
#include "platform/render/GlbDracoCompression.h"
#include "platform/render/GlbMeshoptCompression.h"
#include "platform/render/GlbQuantization.h"
#include "platform/render/GltfModel.h"

namespace {

enum Form { kAuthored, kMeshopt, kDraco };

// A name such as "demo:human_heart" is read from models/human_heart.glb inside human_heart.zip;
// other names are files in the samples folder. Failures are not reported here: a missing bundle or
// file gives an empty string, and the caller finds out when compressing or loading it.
std::string Model(const std::string& name) {
    std::string glb, error;
    if (name.rfind("demo:", 0) == 0) {
        const std::string bundle = name.substr(5);
        if (auto zip = ZipArchive::Open(std::string(ARCLASS_DEMO_BUNDLES) + "/" + bundle + ".zip", error))
            zip->Read("models/" + bundle + ".glb", 1 << 26, glb, error);
        return glb;
    }
    std::ifstream in(std::string(ARCLASS_GLTF_SAMPLES) + "/models/" + name + ".glb", std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// Every form other than kDraco takes the meshopt path, so kAuthored must be filtered out by the
// caller, as BM_Load does.
bool Compress(Form form, const std::string& glb, std::string& out) {
    std::string quantized, error;
    if (form == kDraco)
        return CompressGlbDraco(glb, out, error);
    // The encoder takes the quantized bytes, not the original ones, and && keeps it from running
    // when quantizing failed. Both steps count towards the meshopt time.
    return QuantizeGlbGeometry(glb, quantized, error) && CompressGlbMeshopt(quantized, out, error);
}

void BM_Compress(benchmark::State& state, const std::string& name, Form form) {
    const std::string glb = Model(name);
    std::string out;
    for (auto _ : state) {
        if (!Compress(form, glb, out)) {
            state.SkipWithError(("cannot compress " + name).c_str());
            return;
        }
    }
    // Measured on the output of the last pass, so it can be compared with the "authored" count
    // that BM_Load reports.
    state.counters["geometry_bytes"] = static_cast<double>(GlbGeometryBytes(out));
}

void BM_Load(benchmark::State& state, const std::string& name, Form form) {
    std::string glb = Model(name);
    // Compression happens before the timed loop, so only loading is measured. For kAuthored the
    // test stops at once and the bytes stay as read.
    if (form != kAuthored && !Compress(form, glb, glb)) {
        state.SkipWithError(("cannot compress " + name).c_str());
        return;
    }
    for (auto _ : state) {
        auto model = LoadGltfBinary(reinterpret_cast<const uint8_t*>(glb.data()), glb.size(), name);
        if (!model) {
            state.SkipWithError(("cannot load " + name).c_str());
            return;
        }
        benchmark::DoNotOptimize(model);
    }
    state.counters["geometry_bytes"] = static_cast<double>(GlbGeometryBytes(glb));
}

// Initialising this constant runs the registrations before main starts the benchmarks. Five models
// with two compressions and three loads each make 25 entries, such as "Load/draco/Duck". The value
// 0 itself has no use.
const int registered = [] {
    for (const char* name : {"demo:human_heart", "demo:solar_system", "Duck", "CesiumMan", "WaterBottle"}) {
        benchmark::RegisterBenchmark((std::string("Compress/meshopt/") + name).c_str(), BM_Compress,
                                     std::string(name), kMeshopt)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Compress/draco/") + name).c_str(), BM_Compress,
                                     std::string(name), kDraco)
            ->Unit(benchmark::kMillisecond);
        const std::pair<Form, const char*> forms[] = {
            {kAuthored, "authored"}, {kMeshopt, "meshopt"}, {kDraco, "draco"}};
        for (auto [form, label] : forms)
            benchmark::RegisterBenchmark((std::string("Load/") + label + "/" + name).c_str(), BM_Load,
                                         std::string(name), form)
                ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

} // namespace
