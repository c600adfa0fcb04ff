/*
 * Lets asset tests run the real bundle path from storage to object. MakeBundle builds the bytes
 * with the real writer, StorageServer serves them over loopback HTTP, and AssetRig owns the
 * client, folder and controller that fetch and keep them. A test puts bundles on the server,
 * passes its link and the versions to Configure, starts a load and then steps the rig, because
 * transfers and their callbacks advance only as frames are stepped.
 */
#pragma once

// Shared pieces of the asset tests: a headless runtime with an HTTP client polled each frame,
// a data folder and preferences in a temp folder, a loopback storage server counting requests,
// and recording stand-ins for the toast, popup and progress display.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CodecInstall.h"
#include "assets/NxAssetBundle.h"
#include "assets/NxAssetBundleController.h"
#include "common/NxImageCodec.h"
#include "platform/HeadlessApp.h"
#include "runtime/DataFolder.h"
#include "runtime/HttpFrameService.h"
#include "runtime/Preferences.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace assettest {

// The controller holds this by pointer, so it has to outlive the controller. Entries pile up until
// a test clears them.
struct RecordingNotifier : NxSdk::NxAssetNotifier {
    std::vector<std::string> toasts;
    std::vector<std::pair<std::string, std::string>> popups;
    void ShowErrorToast(const std::string& key) override { toasts.push_back(key); }
    void OpenPopup(const std::string& title, const std::string& content) override {
        popups.emplace_back(title, content);
    }
};

struct RecordingProgress : NxSdk::NxProgressView {
    std::vector<float> values;
    void SetProgress(float percent) override { values.push_back(percent); }
};

// A failed encode gives an empty string instead of throwing.
inline std::string PngOf(int w, int h, vx::Color c) {
    return NxSdk::NxImageCodec::EncodePng(vx::Image(w, h, c)).value_or("");
}

// A small bundle holding one object whose manifest type and values are given.
inline std::string MakeBundle(const std::string& bundleName, const std::string& objectName,
                              const std::string& type, const vx::Json& values = vx::Json::object()) {
    NxSdk::NxAssetBundleWriter w(bundleName);
    w.AddFile("img/" + objectName + ".png", PngOf(8, 8, {200, 40, 30, 255}));
    vx::Json m;
    m["type"] = type;
    m["values"] = values;
    // The manifest names the picture by its path in the bundle, so this has to match the AddFile
    // call above.
    m["sprites"]["sprTable"] = "img/" + objectName + ".png";
    w.AddObject(objectName, m);
    return w.Finish().value();
}

// Bundles served under /bundles/<version>/android/<name>; counts GETs per name.
class StorageServer {
public:
    StorageServer() {
        server.Http().Get("/bundles/(.+)/android/(.+)",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              std::lock_guard lock(mutex);
                              // For "/bundles/3/android/chess_jade" the first group is the
                              // version, which is ignored, and the second is the name.
                              const std::string name = req.matches[2];
                              // Counted before the lookup, so requests that end in 404 count as
                              // well.
                              ++hits[name];
                              auto it = files.find(name);
                              if (it == files.end()) {
                                  res.status = 404;
                                  res.set_content("not found", "text/plain");
                                  return;
                              }
                              res.set_content(it->second, "application/octet-stream");
                          });
        // Started after the route is set, so no request can arrive before there is a handler for
        // it.
        server.Start();
    }
    void Put(const std::string& name, std::string bytes) {
        std::lock_guard lock(mutex);
        files[name] = std::move(bytes);
    }
    int Hits(const std::string& name) {
        std::lock_guard lock(mutex);
        // A name nobody asked for is inserted with 0, which is why this method is not const.
        return hits[name];
    }
    std::string Link() const { return server.Url("/bundles"); }

    vxtest::LoopbackServer server;
    std::mutex mutex;
    std::map<std::string, std::string> files;
    std::map<std::string, int> hits;
};

// Runtime, HTTP, data folder and a bundle controller wired together.
struct AssetRig {
    // Member order matters: each one builds on those above it, and they are destroyed in reverse,
    // so the frame connection goes before the client and loop it ties together.
    vx::HeadlessApp app;
    vx::HttpClient http;
    vx::Connection httpService = vx::ServeHttpEachFrame(app.Loop(), http);
    vxtest::TempDir temp;
    vx::DataFolder folder{temp.Path() / "data"};
    vx::Preferences prefs{folder};
    RecordingNotifier notifier;
    std::unique_ptr<NxSdk::NxAssetBundleController> controller;

    explicit AssetRig(int width = 360, int height = 640) : app(width, height) {
        // Made in the body, once all the members it refers to exist.
        controller = std::make_unique<NxSdk::NxAssetBundleController>(
            NxSdk::NxAssetBundleController::Deps{http, app.GetScheduler(), prefs, folder, &app.GetRenderer(),
                                                 &notifier},
            "1.2.3");
    }
    ~AssetRig() { controller.reset(); }

    void Configure(const std::string& link, const std::vector<std::pair<std::string, int>>& bundles) {
        NxSdk::NxAssetBundleConfig cfg;
        cfg.link = link;
        // The list is optional; creating it first means that no bundles gives an empty list, not
        // an absent one.
        cfg.assets.emplace();
        // One number fills all four fields after the name, so {"chess_jade", 3} counts as 3
        // whichever of them the controller reads.
        for (const auto& [name, version] : bundles)
            cfg.assets->push_back({name, version, version, version, version});
        controller->SetConfig(cfg);
    }

    // Steps frames (letting real transfers progress) until done() or a real-time limit.
    template <class Pred>
    bool StepUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the clock: if it already holds, no frame is stepped, and
        // a result that comes with the last frame still counts.
        while (!done()) {
            // Running out of time is only reported; the caller has to assert on it.
            if (std::chrono::steady_clock::now() > end) return false;
            // Gives the sockets up to 2 ms of real time per frame, so the loop does not spin
            // through frames faster than data can arrive.
            http.Wait(std::chrono::milliseconds(2));
            app.Step();
        }
        return true;
    }
};

}  // namespace assettest
