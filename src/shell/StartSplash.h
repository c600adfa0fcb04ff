#pragma once

#include <array>
#include <string>
#include <utility>

#include "runtime/Node.h"

namespace NxSdk {
class NxProgressBar;
class NxText;
class NxUiContext;
}  // namespace NxSdk

namespace vexaquz {

class VexaQuzLogo;

// The look of the start scene: dark lacquered wood with a faint board drawn across it, the logo
// and the tagline in the upper half, and at the bottom the download status, the progress bar
// and the version text. Fills its parent.
class StartSplash : public vx::Node {
public:
    explicit StartSplash(NxSdk::NxUiContext& ui, std::string name = "splash");

    void SetVersionText(const std::string& text);
    // Empty hides the status line.
    void SetStatusText(const std::string& text);
    // Moves the logo, the tagline and its ornaments together (negative is up): the sign-in
    // screen raises them to make room for its buttons.
    void SetHeaderOffset(float dy);

    VexaQuzLogo& Logo() const { return *logo_; }
    NxSdk::NxProgressBar& Progress() const { return *progress_; }
    NxSdk::NxText& VersionText() const { return *version_; }
    NxSdk::NxText& StatusText() const { return *status_; }

private:
    void AddBoardPattern();
    void AddTaglineOrnaments();
    void LayoutTagline();
    void OnStageChanged(vx::Stage* stage) override;

    NxSdk::NxUiContext& ui_;
    VexaQuzLogo* logo_ = nullptr;
    NxSdk::NxProgressBar* progress_ = nullptr;
    NxSdk::NxText* status_ = nullptr;
    NxSdk::NxText* version_ = nullptr;
    NxSdk::NxText* tagline_ = nullptr;
    float headerOffset_ = 0;
    std::array<std::pair<vx::Node*, vx::Node*>, 2> ornaments_{};  // rule and diamond, left then right
};

}  // namespace vexaquz
