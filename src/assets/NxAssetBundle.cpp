/*
 * Reads named objects with their pictures, clips and fonts from a zip archive held in memory, and
 * writes such archives. Open checks the archive and its manifest and keeps the bytes together with
 * the libzip handle that reads from them. LoadObject parses one object's json, and Build turns it
 * and the objects nested in it into asset objects, sharing one LoadContext so that a file used
 * twice is read once. Entry contents are read through ReadEntry, which holds the path and size
 * checks. Verify walks the same json sections but stops at the first bad file, where a load would
 * log it and go on. NxAssetBundleWriter produces the layout that Open and LoadObject expect.
 */
#include "assets/NxAssetBundle.h"

#include <zip.h>

#include <algorithm>
#include <exception>
#include <filesystem>

#include "common/NxCommon.h"
#include "common/NxImageCodec.h"
#include "runtime/Log.h"
#include "runtime/Renderer.h"

namespace NxSdk {

namespace {

// Used by both Open and Finish, so reader and writer agree on where the object list is.
constexpr const char* MANIFEST = "bundle.json";

// Plain relative paths of safe parts only.
bool SafeEntryPath(std::string_view path) {
    if (path.empty() || path.size() > 400 || path.front() == '/') return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash gets its own round: for "ui/" the last round starts
    // at 3, finds an empty part and refuses the path. "ui//a" fails the same way.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        // Taken as unsigned so that UTF-8 bytes above 0x7F do not turn negative and get refused as
        // control characters.
        for (unsigned char c : part)
            if (c < 0x20 || c == '\\') return false;
        if (slash == path.size()) break;
        start = slash + 1;
    }
    return true;
}

// Gives the default name of a sprite, clip or font: "ui/coin.png" becomes "coin".
std::string Stem(std::string_view path) {
    return std::filesystem::path(std::string(path)).stem().string();
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

// Lives for one LoadObject call and is passed down to nested objects. Failed files are stored as
// null, so they are neither read nor logged a second time.
struct NxAssetBundle::LoadContext {
    vx::Renderer* renderer;
    const NxAssetTypes* types;
    std::map<std::string, std::shared_ptr<vx::Texture>> textures;     // by file, decoded once per load
    std::map<std::string, std::shared_ptr<const std::string>> blobs;  // clips and fonts by file
    std::string error;
};

// Returns null and fills error, when given, if the bytes are no readable archive or the manifest
// is absent or malformed. The objects themselves are not looked at; that is left to LoadObject and
// Verify.
std::unique_ptr<NxAssetBundle> NxAssetBundle::Open(std::shared_ptr<const std::string> bytes,
                                                   std::string* error) {
    if (!bytes || bytes->empty()) {
        SetError(error, "empty response");
        return nullptr;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the buffer. It makes no copy either, so the bytes must
    // outlive the archive handle.
    zip_source_t* src = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &zerr);
    if (!src) {
        SetError(error, zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!za) {
        SetError(error, std::string("not a bundle archive: ") + zip_error_strerror(&zerr));
        // A failed open leaves the source with the caller, so it is freed here. After a successful
        // open the archive owns it, and freeing it again would be a double free.
        zip_source_free(src);
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_error_fini(&zerr);
    std::unique_ptr<NxAssetBundle> bundle(new NxAssetBundle());
    // Moving the shared_ptr does not move the string it points to, so the address given to libzip
    // stays valid. From the next line on, the destructor closes the archive on the early returns
    // below.
    bundle->bytes_ = std::move(bytes);
    bundle->zip_ = za;
    std::optional<std::string> manifest = bundle->ReadEntry(MANIFEST);
    if (!manifest) {
        SetError(error, "the archive has no bundle manifest");
        return nullptr;
    }
    vx::Json doc = vx::ParseJsonOrNull(*manifest);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        SetError(error, "the bundle manifest is not valid");
        return nullptr;
    }
    // The name is optional and serves messages here. Entries of "objects" that are not strings are
    // skipped rather than failing the bundle.
    if (doc.contains("name") && doc["name"].is_string()) bundle->name_ = doc["name"].get<std::string>();
    for (const auto& o : doc["objects"])
        if (o.is_string()) bundle->objects_.push_back(o.get<std::string>());
    return bundle;
}

NxAssetBundle::~NxAssetBundle() {
    // Closes without writing anything. It runs before the members are destroyed, so bytes_ is
    // still there while libzip lets go of its source.
    if (zip_) zip_discard(zip_);
}

// Looks only in the archive's directory. ReadEntry can still fail for the same path, because of
// its size or damaged data.
bool NxAssetBundle::HasEntry(std::string_view path) const {
    return SafeEntryPath(path) && zip_name_locate(zip_, std::string(path).c_str(), 0) >= 0;
}

// Gives the whole entry or nullopt, never a part of it. An empty entry is valid and gives an empty
// string.
std::optional<std::string> NxAssetBundle::ReadEntry(std::string_view path, size_t maxBytes) const {
    if (!SafeEntryPath(path)) return std::nullopt;
    const std::string name(path);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    // maxBytes can only lower the general limit, not raise it. The test comes before the buffer is
    // allocated, so a huge size in the directory costs no memory.
    if (st.size > std::min(maxBytes, MAX_ENTRY_BYTES)) {
        vx::LogWarning("assets", "bundle entry too large: " + name);
        return std::nullopt;
    }
    zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
    if (!f) return std::nullopt;
    std::string out(static_cast<size_t>(st.size), '\0');
    zip_int64_t got = out.empty() ? 0 : zip_fread(f, out.data(), out.size());
    // One byte more must give end of file: a size in the directory that lies is refused.
    char extra;
    // If the directory says 10 bytes and the data has 12, this read returns 1 and the entry is
    // refused; with 8 bytes the count in got already differs. Reading to the end also makes libzip
    // compare the checksum, and a mismatch gives -1 here.
    zip_int64_t more = zip_fread(f, &extra, 1);
    zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size || more != 0) return std::nullopt;
    return out;
}

// Without a renderer the sprites get null textures and no warning; without types the result is a
// plain NxAssetObject. A missing picture or clip does not fail the load, but a missing or broken
// object manifest does.
NxAssetObjectPtr NxAssetBundle::LoadObject(std::string_view name, vx::Renderer* renderer,
                                           const NxAssetTypes* types, std::string* error) const {
    std::string objName(name);
    // The name becomes one part of "objects/NAME.json", so a slash would reach into another folder
    // of the archive.
    if (objName.empty() || objName.find('/') != std::string::npos) {
        SetError(error, "bad object name");
        return nullptr;
    }
    std::optional<std::string> text = ReadEntry("objects/" + objName + ".json");
    if (!text) {
        SetError(error, "no object '" + objName + "' in bundle " + name_);
        return nullptr;
    }
    vx::Json manifest = vx::ParseJsonOrNull(*text);
    if (!manifest.is_object()) {
        SetError(error, "object '" + objName + "' has a broken manifest");
        return nullptr;
    }
    // Fills in the entry's own name, so the object made from a manifest without one can still be
    // told apart.
    if (!manifest.contains("name")) manifest["name"] = objName;
    LoadContext ctx{renderer, types, {}, {}, {}};
    NxAssetObjectPtr obj;
    // Turns exceptions from Build or from the type factory into an error text and a null result,
    // so callers have one kind of failure to handle.
    try {
        obj = Build(manifest, ctx, 0);
    } catch (const std::exception& e) {
        ctx.error = e.what();
    }
    // ctx.error can be empty when the factory returned null without a reason, hence the general
    // message.
    if (!obj) SetError(error, ctx.error.empty() ? "object '" + objName + "' could not be made" : ctx.error);
    return obj;
}

// Reads every file the listed objects refer to and decodes the pictures, without creating textures
// or objects. Once fault is set, the lambdas below return at once, so error names the first
// problem found.
bool NxAssetBundle::Verify(std::string* error) const {
    std::map<std::string, bool> checked;  // file -> complete, each file read once
    std::string fault;
    // Accepts the two forms Build accepts, a plain string or an object with "file". A reference
    // without a file is passed over, since there is nothing to read.
    auto file = [&](const vx::Json& ref, size_t limit, bool picture) {
        const vx::Json* name = &ref;
        if (ref.is_object()) {
            auto it = ref.find("file");
            if (it == ref.end()) return;
            name = &*it;
        }
        if (!name->is_string() || !fault.empty()) return;
        const std::string path = name->get<std::string>();
        if (checked.count(path)) return;
        std::optional<std::string> bytes = ReadEntry(path, limit);
        // Intact bytes are not enough for a picture: an entry can pass the archive's checksum and
        // still not decode.
        bool ok = bytes && (!picture || NxImageCodec::Decode(*bytes));
        checked[path] = ok;
        if (!ok) fault = "'" + path + "' is missing, damaged or over its budget";
    };
    // A lambda cannot call itself by name, so it receives itself as self and passes that on for
    // nested objects.
    auto walk = [&](auto& self, const vx::Json& m, int depth) -> void {
        if (!m.is_object() || !fault.empty()) return;
        // The same limit as in Build, with the top object at depth 0.
        if (depth > MAX_NESTING) {
            fault = "objects nested too deeply";
            return;
        }
        auto section = [&](const char* key, auto&& fn) {
            auto it = m.find(key);
            if (it == m.end() || !it->is_object()) return;
            for (const auto& v : *it)
                fn(v);
        };
        // For sections that map a key to an array; section alone serves those that map a key to a
        // single value.
        auto list = [&](const char* key, auto&& fn) {
            section(key, [&](const vx::Json& v) {
                if (v.is_array())
                    for (const auto& e : v)
                        fn(e);
            });
        };
        section("sprites", [&](const vx::Json& v) { file(v, MAX_ENTRY_BYTES, true); });
        list("spriteLists", [&](const vx::Json& v) { file(v, MAX_ENTRY_BYTES, true); });
        section("clips", [&](const vx::Json& v) { file(v, MAX_CLIP_BYTES, false); });
        list("clipLists", [&](const vx::Json& v) { file(v, MAX_CLIP_BYTES, false); });
        list("fontLists", [&](const vx::Json& v) { file(v, MAX_ENTRY_BYTES, false); });
        // Nested objects are written inline in the parent's json, so they are walked here and not
        // read as entries. "materialLists" is left out because materials name no archive file to
        // read.
        list("objectLists", [&](const vx::Json& v) { self(self, v, depth + 1); });
    };
    for (const std::string& name : objects_) {
        // A listed name with a slash counts as missing, in line with LoadObject, which would
        // refuse it.
        std::optional<std::string> text =
            name.find('/') == std::string::npos ? ReadEntry("objects/" + name + ".json") : std::nullopt;
        vx::Json manifest = text ? vx::ParseJsonOrNull(*text) : vx::Json();
        if (!manifest.is_object()) {
            SetError(error,
                     "bundle " + name_ + ": object '" + name + "' is missing or its manifest is broken");
            return false;
        }
        walk(walk, manifest, 0);
        if (!fault.empty()) {
            SetError(error, "bundle " + name_ + ", object '" + name + "': " + fault);
            return false;
        }
    }
    return true;
}

// Copies each known section of m into g through the lambdas below and then hands g to the type
// factory. Values of the wrong kind are mostly skipped or defaulted, so one bad entry does not
// lose the object.
NxAssetObjectPtr NxAssetBundle::Build(const vx::Json& m, LoadContext& ctx, int depth) const {
    if (depth > MAX_NESTING) {
        ctx.error = "objects nested too deeply";
        return nullptr;
    }
    NxAssetObject g;
    if (m.contains("name") && m["name"].is_string()) g.name = m["name"].get<std::string>();
    if (m.contains("type") && m["type"].is_string()) g.type = m["type"].get<std::string>();
    if (m.contains("values") && m["values"].is_object()) g.values = m["values"];

    auto texture = [&](const std::string& file) -> std::shared_ptr<vx::Texture> {
        auto it = ctx.textures.find(file);
        if (it != ctx.textures.end()) return it->second;
        std::shared_ptr<vx::Texture> tex;
        if (ctx.renderer) {
            std::optional<std::string> bytes = ReadEntry(file);
            std::optional<vx::Image> image = bytes ? NxImageCodec::Decode(*bytes) : std::nullopt;
            if (image)
                tex = ctx.renderer->CreateTexture(*image);
            else
                vx::LogWarning("assets", "bundle " + name_ + ": picture '" + file + "' is missing or broken");
        }
        // Stored even when null, which is what stops a second attempt and a second warning for the
        // same file.
        ctx.textures[file] = tex;
        return tex;
    };
    // Shares one buffer between users of a file: two fonts with "index" 0 and 1 in the same file
    // hold the same bytes.
    auto blob = [&](const std::string& file, size_t limit) -> std::shared_ptr<const std::string> {
        auto it = ctx.blobs.find(file);
        if (it != ctx.blobs.end()) return it->second;
        std::optional<std::string> bytes = ReadEntry(file, limit);
        std::shared_ptr<const std::string> b;
        if (bytes)
            b = std::make_shared<const std::string>(std::move(*bytes));
        else
            vx::LogWarning("assets", "bundle " + name_ + ": file '" + file + "' is missing");
        ctx.blobs[file] = b;
        return b;
    };
    // An unusable reference gives a sprite with an empty name, which spriteLists takes as the sign
    // to drop it. A sprite whose picture is missing keeps its name and a null texture, so it stays
    // in the list and later sprites keep their positions.
    auto sprite = [&](const vx::Json& ref) -> NxSprite {
        NxSprite s;
        std::string file;
        if (ref.is_string()) {
            file = ref.get<std::string>();
        } else if (ref.is_object() && ref.contains("file") && ref["file"].is_string()) {
            file = ref["file"].get<std::string>();
            if (ref.contains("name") && ref["name"].is_string()) s.name = ref["name"].get<std::string>();
            if (ref.contains("pivot") && ref["pivot"].is_array() && ref["pivot"].size() == 2 &&
                ref["pivot"][0].is_number() && ref["pivot"][1].is_number())
                s.pivot = {ref["pivot"][0].get<float>(), ref["pivot"][1].get<float>()};
            if (ref.contains("rect") && ref["rect"].is_array() && ref["rect"].size() == 4) {
                float r[4] = {0, 0, 0, 0};
                // An element that is not a number counts as 0, and an array that does not have
                // four elements leaves source at its default.
                for (int i = 0; i < 4; ++i)
                    r[i] = ref["rect"][i].is_number() ? ref["rect"][i].get<float>() : 0.0F;
                s.source = {r[0], r[1], r[2], r[3]};
            }
        } else {
            return s;
        }
        if (s.name.empty()) s.name = Stem(file);
        s.texture = texture(file);
        return s;
    };
    // Unlike a sprite, a clip whose file cannot be read gives null and is left out, so later clips
    // in a list move up.
    auto clip = [&](const vx::Json& ref) -> NxAudioClipPtr {
        std::string file, clipName;
        if (ref.is_string()) {
            file = ref.get<std::string>();
        } else if (ref.is_object() && ref.contains("file") && ref["file"].is_string()) {
            file = ref["file"].get<std::string>();
            if (ref.contains("name") && ref["name"].is_string()) clipName = ref["name"].get<std::string>();
        } else {
            return nullptr;
        }
        auto data = blob(file, MAX_CLIP_BYTES);
        if (!data) return nullptr;
        auto c = std::make_shared<NxAudioClip>();
        c->name = clipName.empty() ? Stem(file) : clipName;
        c->data = std::move(data);
        return c;
    };
    auto font = [&](const vx::Json& ref) -> NxFontAsset {
        NxFontAsset f;
        if (!ref.is_object() || !ref.contains("file") || !ref["file"].is_string()) return f;
        f.file = ref["file"].get<std::string>();
        f.name =
            ref.contains("name") && ref["name"].is_string() ? ref["name"].get<std::string>() : Stem(f.file);
        f.faceIndex = ref.contains("index") && ref["index"].is_number_integer() ? ref["index"].get<int>() : 0;
        f.bytes = blob(f.file, MAX_ENTRY_BYTES);
        return f;
    };
    auto material = [&](const vx::Json& ref) -> NxTextMaterial {
        NxTextMaterial t;
        if (!ref.is_object()) return t;
        // A temporary object holds the json only to borrow the typed getters. Passing t's own
        // colours as fallbacks keeps its defaults where a colour is not given.
        NxAssetObject tmp;
        tmp.values = ref;
        t.name = tmp.GetString("name");
        t.font = tmp.GetString("font");
        t.face = tmp.GetColor("face", t.face);
        t.outline = tmp.GetBool("outline");
        t.outlineColor = tmp.GetColor("outlineColor", t.outlineColor);
        t.outlineThickness = tmp.GetFloat("outlineThickness");
        return t;
    };
    auto each = [&](const char* section, auto&& fn) {
        if (!m.contains(section) || !m[section].is_object()) return;
        for (auto it = m[section].begin(); it != m[section].end(); ++it)
            fn(it.key(), it.value());
    };

    each("sprites", [&](const std::string& key, const vx::Json& v) { g.sprites[key] = sprite(v); });
    // The key is created before the value is checked, so a section entry that is empty or not an
    // array still gives an empty list under its key. The other list sections work the same way.
    each("spriteLists", [&](const std::string& key, const vx::Json& v) {
        auto& list = g.spriteLists[key];
        if (v.is_array())
            for (const auto& e : v)
                if (NxSprite s = sprite(e); !s.name.empty()) list.push_back(std::move(s));
    });
    each("clips", [&](const std::string& key, const vx::Json& v) {
        if (auto c = clip(v)) g.clips[key] = std::move(c);
    });
    each("clipLists", [&](const std::string& key, const vx::Json& v) {
        auto& list = g.clipLists[key];
        if (v.is_array())
            for (const auto& e : v)
                if (auto c = clip(e)) list.push_back(std::move(c));
    });
    each("fontLists", [&](const std::string& key, const vx::Json& v) {
        auto& list = g.fontLists[key];
        if (v.is_array())
            for (const auto& e : v)
                if (NxFontAsset f = font(e)) list.push_back(std::move(f));
    });
    each("materialLists", [&](const std::string& key, const vx::Json& v) {
        auto& list = g.materialLists[key];
        if (v.is_array())
            for (const auto& e : v)
                if (NxTextMaterial t = material(e); !t.name.empty()) list.push_back(std::move(t));
    });
    // Children use the same ctx, so files shared with the parent are not read again. A child that
    // comes back null is left out and the parent is still made; its error text reaches the caller
    // only if the top object fails as well.
    each("objectLists", [&](const std::string& key, const vx::Json& v) {
        auto& list = g.objectLists[key];
        if (v.is_array())
            for (const auto& e : v)
                if (e.is_object())
                    if (auto child = Build(e, ctx, depth + 1)) list.push_back(std::move(child));
    });

    if (ctx.types) return ctx.types->Make(g);
    return std::make_shared<NxAssetObject>(std::move(g));
}

// Records the name for the bundle manifest and stores the json at the path LoadObject reads from.
void NxAssetBundleWriter::AddObject(const std::string& objectName, const vx::Json& manifest) {
    objects_.push_back(objectName);
    AddFile("objects/" + objectName + ".json", manifest.dump(1));
}

void NxAssetBundleWriter::AddFile(const std::string& path, std::string bytes, bool compress) {
    // Adding a path again replaces its bytes in place, keeping the file's position and so the
    // order of entries in the archive.
    for (auto& f : files_)
        if (f.path == path) {
            f.bytes = std::move(bytes);
            f.compress = compress;
            return;
        }
    files_.push_back({path, std::move(bytes), compress});
}

// Builds the archive in a memory buffer owned by libzip, closes it, then reads the finished bytes
// back. Members are not changed, so it can be called again.
std::optional<std::string> NxAssetBundleWriter::Finish(std::string* error) const {
    vx::Json manifest;
    manifest["name"] = name_;
    manifest["objects"] = objects_;
    const std::string manifestText = manifest.dump(1);

    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (!out) {
        SetError(error, zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    // Closing or discarding the archive releases its reference to the source. This extra one keeps
    // the buffer alive to be read afterwards.
    zip_source_keep(out);
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &zerr);
    zip_error_fini(&zerr);
    if (!za) {
        SetError(error, "cannot create the archive");
        zip_source_free(out);
        return std::nullopt;
    }
    bool ok = true;
    auto add = [&](const std::string& path, const std::string& bytes, bool compress) {
        // Only the address is stored, and the data is read in zip_close. The bytes must stay put
        // until then, which holds for manifestText in this scope and for the entries of files_.
        zip_source_t* s = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        zip_int64_t idx = s ? zip_file_add(za, path.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            // The archive takes over the source only when the add succeeds, so on failure it is
            // still ours to free.
            if (s) zip_source_free(s);
            ok = false;
            return;
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 9);
        // A fixed time keeps the archive bytes a function of its content.
        zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), 1704067200, 0);
    };
    add(MANIFEST, manifestText, true);
    for (const auto& f : files_)
        add(f.path, f.bytes, f.compress);
    // The entries are compressed and written in zip_close, so most write errors show up here. A
    // failed or skipped close leaves za open: its message must be read before zip_discard destroys
    // it.
    if (!ok || zip_close(za) != 0) {
        SetError(error, std::string("cannot write the archive: ") + zip_strerror(za));
        zip_discard(za);
        zip_source_free(out);
        return std::nullopt;
    }
    std::string bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        bytes.resize(static_cast<size_t>(st.size));
        zip_int64_t got = bytes.empty() ? 0 : zip_source_read(out, bytes.data(), bytes.size());
        zip_source_close(out);
        // A short read counts as failure, so a cut-off archive is not returned.
        if (got < 0 || static_cast<size_t>(got) != bytes.size()) ok = false;
    } else {
        ok = false;
    }
    zip_source_free(out);
    if (!ok) {
        SetError(error, "cannot read the archive back");
        return std::nullopt;
    }
    return bytes;
}

}  // namespace NxSdk
