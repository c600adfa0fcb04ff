// vexaquz-art: draws and synthesises the game's art and sounds and packs the asset bundles.
//
//   vexaquz-art bundles OUTDIR    the bundles served by vexaquz-server (OUTDIR/<bundle name>)
//   vexaquz-art sounds DIR        the built-in sound effects and tracks (DIR/<name>.wav|.ogg)
//   vexaquz-art preview DIR       every picture as a PNG file, for looking at
//   vexaquz-art icons DIR         the desktop icon as DIR/<n>x<n>/apps/vexaquz.png (hicolor sizes)
//   vexaquz-art banners DIR       the seeded events' banners as DIR/imgs/<language>/<file>, one per
//                                 language code of the game's links (vi, en, cn)
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "Art.h"
#include "Bundles.h"
#include "common/NxImageCodec.h"
#include "runtime/FileIo.h"
#if __has_include("platform/SdlImageCodec.h")
#include "common/NxCommon.h"
#include "platform/SdlImageCodec.h"
#define VX_ART_INSTALL_CODEC 1
#endif

using namespace vexaquz::art;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: vexaquz-art bundles OUTDIR | sounds DIR | preview DIR | icons DIR | banners DIR\n");
    return 2;
}

bool Png(const std::filesystem::path& dir, const std::string& name, const Canvas& c) {
    return vx::WriteFileAtomic(dir / (name + ".png"), c.Png(), nullptr, {.mode = 0644, .sync = false});
}

int Preview(Art& art, const std::filesystem::path& dir) {
    vx::EnsureDirectory(dir);
    bool ok = true;
    for (const std::string& n : BoardStyleNames()) {
        ok = Png(dir, "board_" + n, art.BoardWithPieces(BoardThemeOf(n))) && ok;
    }
    for (const std::string& n : BackgroundNames())
        ok = Png(dir, "background_" + n, art.Background(n)) && ok;
    // Contact sheets of the small pictures.
    Canvas sheet(1200, 1000, Hex(0x2A1A12));
    int i = 0;
    for (const std::string& id : Art::AvatarIds())
        sheet.Draw(art.Avatar(id), 20 + (i % 8) * 145, 20 + (i / 8) * 170), ++i;
    i = 0;
    for (const std::string& id : Art::FrameIds()) {
        Canvas f = art.Frame(id);
        Canvas a = art.Avatar(Art::AvatarIds()[static_cast<size_t>(i) % Art::AvatarIds().size()]);
        sheet.Draw(a, 40 + i * 190, 380 + 20);
        sheet.Draw(f, 20 + i * 190, 380), ++i;
    }
    for (int t = 0; t <= 6; ++t)
        sheet.Draw(art.GoldIcon(t), 20 + t * 165, 600);
    i = 0;
    for (const char* id : {"energie", "hint", "undo", "renamecard"})
        sheet.Draw(art.ItemIcon(id), 20 + (i++) * 165, 780);
    for (int p = 1; p <= 3; ++p)
        sheet.Draw(art.PackageIcon(p), 680 + (p - 1) * 165, 780);
    ok = Png(dir, "sheet_icons", sheet) && ok;
    Canvas sheet2(1000, 420, Hex(0x2A1A12));
    for (int r = 1; r <= 3; ++r)
        sheet2.Draw(art.RankIcon(r), 20 + (r - 1) * 130, 20);
    for (int s = 0; s < Art::StickerCount(); ++s)
        sheet2.Draw(art.Sticker(s), 420 + (s % 4) * 130, 20 + (s / 4) * 130);
    sheet2.Draw(art.GameType(true), 20, 180);
    sheet2.Draw(art.GameType(false), 260, 180);
    int g = 0;
    for (const std::string& set : Art::GlyphSets())
        for (int k = 0; k < 7; ++k) {
            sheet2.Draw(art.Glyph(set, true, k), 520 + k * 60, 180 + g * 60);
            (void)0;
        }
    for (const std::string& set : Art::GlyphSets()) {
        for (int k = 0; k < 7; ++k)
            sheet2.Draw(art.Glyph(set, false, k), 520 + k * 60, 200 + 3 * 60 + g * 0);
        ++g;
        break;
    }
    ok = Png(dir, "sheet_misc", sheet2) && ok;
    return ok ? 0 : 1;
}

// The icon at the sizes desktops look up in the hicolor theme.
int Icons(const Art& art, const std::filesystem::path& dir) {
    const Canvas master = art.AppIcon();
    bool ok = true;
    for (int size : {32, 48, 64, 128, 256}) {
        const std::filesystem::path apps = dir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        vx::EnsureDirectory(apps);
        ok = Png(apps, "vexaquz", size == Art::ICON_SIZE ? master : Art::Downscale(master, size, size)) && ok;
    }
    return ok ? 0 : 1;
}

// The banners of the seeded events (data/server/events.json) and of the level-gift row the game
// adds itself, under the storage path the game builds: imgs/<language>/<img>. The level-gift row
// names a JPEG.
int Banners(const Art& art, const std::filesystem::path& dir) {
    struct Banner {
        const char* file;
        const char* kind;
        const char* vi;
        const char* en;
        const char* cn;
    };
    static const Banner BANNERS[] = {
        {"event_firstpay.png", "firstpay", "Quà nạp đầu", "First purchase gift", "首充礼包"},
        {"event_daily.png", "daily", "Quà hằng ngày", "Daily gift", "每日礼物"},
        {"levelup.jpg", "levelup", "Quà lên cấp", "Level-up gifts", "升级礼物"},
    };
    bool ok = true;
    for (const char* lang : {"vi", "en", "cn"}) {
        const std::filesystem::path folder = dir / "imgs" / lang;
        vx::EnsureDirectory(folder);
        for (const Banner& b : BANNERS) {
            const std::string title = std::string(lang) == "vi"   ? b.vi
                                      : std::string(lang) == "en" ? b.en
                                                                  : b.cn;
            const std::string name = b.file;
            // A JPEG has no transparency: its corners take the colour of the events list.
            Canvas c(Art::BANNER_W, Art::BANNER_H, name.ends_with(".jpg") ? Hex(0x5C3520) : Hex(0, 0));
            c.Draw(art.EventBanner(b.kind, title), 0, 0);
            std::string bytes = name.ends_with(".jpg")
                                    ? NxSdk::NxImageCodec::EncodeJpg(c.ToImage(), 90).value_or("")
                                    : c.Png();
            ok = !bytes.empty() &&
                 vx::WriteFileAtomic(folder / name, bytes, nullptr, {.mode = 0644, .sync = false}) && ok;
        }
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Usage();
    const std::string cmd = argv[1];
    const std::filesystem::path dir = argv[2];
    SDL_SetMainReady();
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "vexaquz-art: SDL: %s\n", SDL_GetError());
        return 1;
    }
#ifdef VX_ART_INSTALL_CODEC
    // PNG encoding goes through the platform's codec where the common layer takes it as a service.
    static vx::SdlImageCodec codec;
    NxSdk::NxCommonServices services = NxSdk::NxCommon::GetServices();
    services.imageCodec = &codec;
    NxSdk::NxCommon::SetServices(services);
#endif
    int rc = 0;
    try {
        if (cmd == "sounds") {
            rc = WriteSounds(dir, nullptr) ? 0 : 1;
        } else {
            Fonts fonts;
            Art art(fonts);
            if (cmd == "bundles") {
                std::vector<std::string> written;
                rc = WriteBundles(art, dir, &written) ? 0 : 1;
                if (rc == 0)
                    std::printf("vexaquz-art: %zu bundles in %s\n", written.size(), dir.string().c_str());
            } else if (cmd == "preview") {
                rc = Preview(art, dir);
            } else if (cmd == "icons") {
                rc = Icons(art, dir);
            } else if (cmd == "banners") {
                rc = Banners(art, dir);
            } else {
                rc = Usage();
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexaquz-art: %s\n", e.what());
        rc = 1;
    }
    TTF_Quit();
    SDL_Quit();
    return rc;
}
