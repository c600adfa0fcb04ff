#pragma once

#include <string>
#include <vector>

#include "runtime/Node.h"
#include "runtime/Signal.h"
#include "runtime/TextNode.h"
#include "ui_kit/NxUiContext.h"

namespace NxSdk {

class NxButton;

// A tab bar with a sliding selection marker. Tapping a tab moves goSelected under it over
// timeChange, blends the two labels' colours and, with scaleSelected, grows the tab; the
// selection itself (looks, colours, scales) is applied at the end, or at once with a timeChange
// of 0. The selected tab shows its button's disabled look. OnTabChange carries the new index.
//
// Build one from the kit's look with BuildTabs, or fill the lists from a screen's own nodes.
class NxButtonSlide : public vx::Node {
public:
    explicit NxButtonSlide(NxUiContext& ui, std::string name = "NxButtonSlide");

    vx::Node* goSelected = nullptr;
    std::vector<NxButton*> buttons;
    std::vector<vx::Node*> transButtons;
    std::vector<vx::TextNode*> txtButtons;
    vx::Color cTextNormal;
    vx::Color cTextSelected;
    float timeChange = 0.22f;
    bool scaleSelected = false;
    float scaleTarget = 1.08f;
    float scaleTime = 0.15f;
    int lastIndex = -1;
    int currentIndex = -1;
    vx::Signal<int> OnTabChange;

    // The kit's tab bar: a dark wood track with one tab per label and a red lacquer marker.
    void BuildTabs(const std::vector<std::string>& labels, vx::Vec2 size);
    // Wires a tab's button to ButtonSelectedClickListener (BuildTabs does it for its own).
    void Listen(NxButton& button, int index);

    void Init(int index);
    void ButtonSelectedClickListener(int index);
    void SetNone(bool keepGoSelect);
    void Disable();
    void Enable();

private:
    void Apply();
    void CancelAnimations();
    vx::Vec2 MarkerTarget(int index) const;
    vx::Node* Tab(int index) const;

    NxUiContext& ui_;
    std::unique_ptr<vx::Lifetime> anims_ = std::make_unique<vx::Lifetime>();
    std::vector<vx::Connection> clicks_;
};

}  // namespace NxSdk
