// arclass-content: builds the demo modules' bundles from content/modules/ into the
// folder that `arclass-server --demo` serves, and each module's demo clip, narrated from
// content/narrations/, into the "videos" folder beside it.
//
//   arclass-content [--sources DIR] [--out DIR]
//   arclass-content --check-target PICTURE   scores a picture as an image target
//   arclass-content pack MODEL.glb --name NAME [--fit SIZE] [--compress meshopt|draco|none]
//                        [--target IMAGE --target-width M] -o MODULE.zip

#include "content/ContentBuilder.h"
#include "content/DemoClip.h"
#include "content/DemoModule.h"
#include "content/ModelPacker.h"
#include "platform/ar/BundleTargets.h"
#include "platform/ar/TargetPicture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
// 0 when the picture can be used as an image target, 1 with the reason when not.
int CheckTarget(const std::string& path) {
    // Binary mode keeps the picture's bytes from being changed by newline translation on platforms
    // that do it.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    GreyImage picture;
    // The iterators read the stream's buffer directly, so this mainly catches a path that could
    // not be opened, which leaves the fail bit without the end-of-file bit. An empty file gets
    // past it and is left to DecodeGreyImage.
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "arclass-content: cannot read %s\n", path.c_str());
        return 1;
    }
    if (!DecodeGreyImage(bytes, picture)) {
        std::fprintf(stderr, "arclass-content: %s is not a picture\n", path.c_str());
        return 1;
    }
    const TargetScore score = ScoreTargetPicture(picture);
    // Printed to standard output for refused pictures too, so the figures are there beside the
    // reason. The coverage is a fraction: 0.42 prints as 42 %.
    std::printf("%s: score %d of 100, %d features, %.0f %% of the picture covered\n", path.c_str(),
                score.score, score.features, score.coverage * 100);
    // The verdict comes from the usable flag alone; the score is only reported and is not compared
    // with a limit here.
    if (score.usable)
        return 0;
    std::fprintf(stderr, "arclass-content: %s refused as a target: %s\n", path.c_str(),
                 score.message.c_str());
    return 1;
}

// Parses the options, checks that they fit together and hands them to PackModule. It returns 2 for
// a bad command line, 1 when packing fails and 0 on success, so scripts can tell the cases apart.
int Pack(int argc, char** argv) {
    const char* usage = "usage: arclass-content pack MODEL.glb --name NAME [--fit SIZE] [--compress "
                        "meshopt|draco|none] [--target IMAGE --target-width M] -o MODULE.zip\n";
    PackOptions options;
    // Starts at 2 because argv[1] is the word "pack" itself.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value fails its branch when it comes last. As it starts with a
        // dash it is not taken for the model either, and ends in the usage message.
        bool value = i + 1 < argc;
        if (arg == "--name" && value) {
            options.name = argv[++i];
        } else if (arg == "--fit" && value) {
            options.fit = std::strtof(argv[++i], nullptr);
            // Written as a negated comparison so that NaN is refused too. Text that is no number
            // parses as 0 and is refused here, but strtof ignores trailing characters, so "2x"
            // counts as 2.
            if (!(options.fit > 0)) {
                std::fprintf(stderr, "arclass-content: --fit needs a size in metres above 0\n");
                return 2;
            }
        } else if (arg == "--compress" && value) {
            std::string how = argv[++i];
            if (how != "meshopt" && how != "draco" && how != "none") {
                std::fprintf(stderr, "arclass-content: --compress takes meshopt, draco or none\n");
                return 2;
            }
            // The check above leaves only three words, so the last arm can only mean "none".
            options.compression = how == "meshopt" ? PackCompression::Meshopt
                                  : how == "draco" ? PackCompression::Draco
                                                   : PackCompression::None;
        } else if (arg == "--target" && value) {
            options.target = argv[++i];
        } else if (arg == "--target-width" && value) {
            options.targetWidth = std::strtod(argv[++i], nullptr);
            if (!(options.targetWidth > 0)) {
                std::fprintf(stderr,
                             "arclass-content: --target-width needs the printed width in metres above 0\n");
                return 2;
            }
        } else if (arg == "-o" && value) {
            // The first argument without a leading dash is the model. A second one finds
            // options.model filled and falls through to the usage message.
            options.output = argv[++i];
        } else if (options.model.empty() && !arg.empty() && arg[0] != '-') {
            options.model = arg;
        } else {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    if (options.model.empty() || options.name.empty() || options.output.empty()) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    // Tested after the loop because the two options may come in either order. The reverse case, a
    // target without a width, is not refused here and goes on to PackModule.
    if (options.targetWidth > 0 && options.target.empty()) {
        std::fprintf(stderr, "arclass-content: --target-width goes with --target IMAGE\n");
        return 2;
    }
    std::string report, error;
    bool ok = PackModule(options, report, error);
    // The report is printed before the result is looked at, so whatever PackModule put in it is
    // shown on failure as well.
    std::printf("%s", report.c_str());
    if (!ok) {
        std::fprintf(stderr, "arclass-content: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

// Runs one of three jobs: packing a model, scoring a picture, or building all the demo content.
// "pack" must be recognised before the option loop, which would reject its arguments.
int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "pack")
        return Pack(argc, argv);
    // Both folders default to paths fixed at build time; --sources and --out replace them
    // independently.
    std::filesystem::path sources = ARCLASS_CONTENT_SOURCES;
    std::filesystem::path output = ARCLASS_CONTENT_OUTPUT;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Returns at once, so arguments after the picture are not looked at and no bundle is
        // built.
        if (arg == "--check-target" && i + 1 < argc)
            return CheckTarget(argv[i + 1]);
        if ((arg == "--sources" || arg == "--out") && i + 1 < argc) {
            (arg == "--sources" ? sources : output) = argv[++i];
        } else {
            std::fprintf(stderr, "usage: arclass-content [--sources DIR] [--out DIR]\n"
                                 "       arclass-content --check-target PICTURE\n");
            return 2;
        }
    }
    // The targets folder is a sibling of the output folder, as the videos folder is below: an
    // output of out/demo gives out/targets and out/videos.
    ContentBuilder builder(sources, output, output.parent_path() / "targets");
    // The clips' spoken tracks lie beside the modules' sources, outside the bundles.
    const std::filesystem::path narrations = (sources / "..").lexically_normal() / "narrations";
    // Each module gets its bundle and then its clip. The first failure ends the run with 1,
    // leaving what earlier modules wrote in place.
    for (const DemoModule& module : DemoModule::All()) {
        std::string error;
        if (!builder.Build(module, error)) {
            std::fprintf(stderr, "arclass-content: %s\n", error.c_str());
            return 1;
        }
        // The error_code overloads keep a file system error from throwing. The sizes are only for
        // the printed lines, so a failed lookup does not stop the build.
        std::error_code ec;
        std::printf("%s (%ju bytes)\n", builder.BundlePath(module).string().c_str(),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(builder.BundlePath(module), ec)));
        // Clip and narration are both named after bundleFile: "x" reads x.ogg and writes x.mp4.
        const std::filesystem::path clip = output.parent_path() / "videos" / (module.bundleFile + ".mp4");
        std::filesystem::create_directories(clip.parent_path(), ec);
        if (!WriteDemoClip(module, narrations / (module.bundleFile + ".ogg"), clip, error)) {
            std::fprintf(stderr, "arclass-content: %s: %s\n", clip.string().c_str(), error.c_str());
            return 1;
        }
        std::printf("%s (%ju bytes)\n", clip.string().c_str(),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(clip, ec)));
    }
    // This path comes from the build alone, so --out does not move the help clip.
    const std::filesystem::path help = ARCLASS_HELP_CLIP;
    std::error_code ec;
    std::filesystem::create_directories(help.parent_path(), ec);
    std::string error;
    // Runs once over the whole module list, after every bundle and clip has been written.
    if (!builder.WritePrintableIndex(DemoModule::All(), error)) {
        std::fprintf(stderr, "arclass-content: %s\n", error.c_str());
        return 1;
    }
    if (!WriteHelpClip(DemoModule::All(), narrations / "help.ogg", help, error)) {
        std::fprintf(stderr, "arclass-content: %s: %s\n", help.string().c_str(), error.c_str());
        return 1;
    }
    std::printf("%s\n", help.string().c_str());
    return 0;
}
