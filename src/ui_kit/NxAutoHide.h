#pragma once

#include <memory>
#include <string>

#include "runtime/Steps.h"
#include "ui_kit/NxBehaviour.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

// Hides itself a while after it is shown (unless isNeedActive, which waits for StartHide):
// fades in over timeShow, stays `time` seconds, fades out over timeHide and hides. Without an
// opacity group it just hides at the end. Hiding it early drops the run.
class NxAutoHide : public NxBehaviour {
public:
    explicit NxAutoHide(NxUiContext& ui, std::string name = "NxAutoHide");

    float time = 2;
    vx::Node* canvasGroup = this;  // the opacity group, or null
    float timeShow = 0;
    float timeHide = 0.3f;
    bool isNeedActive = false;

    void StartHide();

protected:
    void OnShown() override;
    void OnHidden() override;

private:
    vx::Steps Run();
    NxUiContext& ui_;
    std::unique_ptr<vx::Lifetime> run_ = std::make_unique<vx::Lifetime>();
};

}  // namespace NxSdk
