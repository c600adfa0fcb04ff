// vexaquz-cli bundle FILE [OBJECT...]: what an asset bundle holds, object by object, with every
// picture decoded and every file it names present. Exit 1 when anything is missing or broken.
#include <cstdio>
#include <string>

#include "assets/NxAssetBundle.h"
#include "cli/Cli.h"
#include "cli/ToolCommands.h"
#include "common/NxImageCodec.h"
#include "runtime/FileIo.h"
#if __has_include("platform/SdlImageCodec.h")
#include "common/NxCommon.h"
#include "platform/SdlImageCodec.h"
#define VX_CLI_INSTALL_CODEC 1
#endif

namespace vexaquz::cli {
namespace {

// Works in two passes that share one problem count. The first loads the requested objects and
// prints their totals; the second walks the JSON of every object in the bundle, even when names
// were given, and checks the files it mentions. Exit 2 means the bundle could not be read or
// opened at all, 1 that it opened but something in it failed.
int RunBundle(const CliArgs& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: vexaquz-cli bundle FILE [OBJECT...]\n");
        return 2;
    }
#ifdef VX_CLI_INSTALL_CODEC
    // The services keep a pointer to the codec, so it is static to outlive this function. The
    // current services are fetched, changed and set again so that the other entries stay as they
    // were, and this happens before the bundle is opened and any picture is decoded.
    static vx::SdlImageCodec codec;
    NxSdk::NxCommonServices services = NxSdk::NxCommon::GetServices();
    services.imageCodec = &codec;
    NxSdk::NxCommon::SetServices(services);
#endif
    vx::FileReadResult file = vx::ReadFile(args[0]);
    if (!file) {
        std::fprintf(stderr, "vexaquz-cli bundle: %s: %s\n", args[0].c_str(), file.error.c_str());
        return 2;
    }
    std::string error;
    // The file's bytes are moved into the shared string, not copied, so file.data must not be used
    // after this.
    auto bundle =
        NxSdk::NxAssetBundle::Open(std::make_shared<const std::string>(std::move(*file.data)), &error);
    if (!bundle) {
        std::fprintf(stderr, "vexaquz-cli bundle: %s: %s\n", args[0].c_str(), error.c_str());
        return 2;
    }
    std::vector<std::string> names(args.begin() + 1, args.end());
    if (names.empty()) names = bundle->ObjectNames();
    std::printf("bundle %s: %zu objects\n", bundle->Name().c_str(), bundle->ObjectNames().size());
    int problems = 0;
    for (const std::string& name : names) {
        auto obj = bundle->LoadObject(name, nullptr, nullptr, &error);
        // A failed load is counted and the loop goes on, so one broken object does not hide the
        // state of the rest.
        if (!obj) {
            std::printf("  %s: %s\n", name.c_str(), error.c_str());
            ++problems;
            continue;
        }
        // Single sprites and clips are counted together with those in lists: 2 sprites and one
        // list of 3 print as 5 pictures.
        size_t pictures = obj->sprites.size(), clips = obj->clips.size(), fonts = 0, objects = 0;
        for (const auto& [k, l] : obj->spriteLists)
            pictures += l.size();
        for (const auto& [k, l] : obj->clipLists)
            clips += l.size();
        for (const auto& [k, l] : obj->fontLists)
            fonts += l.size();
        for (const auto& [k, l] : obj->objectLists)
            objects += l.size();
        std::printf("  %s (%s): %zu pictures, %zu clips, %zu fonts, %zu objects\n", name.c_str(),
                    obj->type.c_str(), pictures, clips, fonts, objects);
    }
    // Every picture file must decode.
    for (const std::string& name : bundle->ObjectNames()) {
        auto text = bundle->ReadEntry("objects/" + name + ".json");
        // A missing entry becomes a null value, which is neither a container nor a string, so the
        // walk below ends at once for it.
        vx::Json m = text ? vx::ParseJsonOrNull(*text) : vx::Json();
        // Depth-first walk with an explicit stack instead of recursion. It holds pointers into m,
        // so m must not be changed while the walk runs.
        std::vector<const vx::Json*> stack{&m};
        while (!stack.empty()) {
            const vx::Json* j = stack.back();
            stack.pop_back();
            if (j->is_object() || j->is_array()) {
                for (const auto& v : *j)
                    stack.push_back(&v);
            } else if (j->is_string()) {
                const std::string path = j->get<std::string>();
                // Any string in the JSON counts as a file path if it ends in a known extension,
                // whatever its key; other strings are skipped. The match is case-sensitive.
                const bool picture = path.ends_with(".png") || path.ends_with(".jpg");
                const bool media = picture || path.ends_with(".ogg") || path.ends_with(".wav") ||
                                   path.ends_with(".ttc") || path.ends_with(".ttf");
                if (!media) continue;
                auto bytes = bundle->ReadEntry(path);
                // Sounds and fonts need only be present, while a picture must also decode. A path
                // named twice is checked twice and, if broken, adds 2 to the count.
                if (!bytes || (picture && !NxSdk::NxImageCodec::Decode(*bytes))) {
                    std::printf("  %s: %s is missing or broken\n", name.c_str(), path.c_str());
                    ++problems;
                }
            }
        }
    }
    if (problems) std::printf("%d problems\n", problems);
    return problems ? 1 : 0;
}

}  // namespace

VX_CLI_COMMAND(BUNDLE_COMMAND.name, BUNDLE_COMMAND.usage, BUNDLE_COMMAND.summary, RunBundle);

}  // namespace vexaquz::cli
