#pragma once
// The screen overlay: switches the panels by type, runs the full-screen
// fades that cover level changes, and writes the level number into the
// result texts on every level reset.

#include <string>
#include <vector>

#include "core/SoloSingleton.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/WaitHandle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/FadeType.h"
#include "flow/Panel.h"
#include "flow/PanelType.h"

class UIManager : public SoloSingleton<UIManager> {
public:
    // Result texts; {0} is replaced by the stored level counter + 1.
    // Keys of the result lines in the strings ("Level {0} Completed" and
    // "Level {0} Failed" in English).
    static constexpr const char* WinLevelFormat = "result.won";
    static constexpr const char* LoseLevelFormat = "result.lost";

    // Authored: the full-screen image whose alpha the fades drive, the panels
    // in processing order, and the optional result texts.
    engine::Ref<engine::Image> fadeImage;
    std::vector<Panel> panels;
    engine::Ref<engine::Text> winLevelText;
    engine::Ref<engine::Text> loseLevelText;

    // Shows every panel of `panelType` (every panel for All) and, when
    // `hideOthers` is set, hides all the rest; the others keep their state
    // otherwise.
    void ShowPanel(PanelType panelType, bool hideOthers);
    // Hides every panel of `panelType` (every panel for All).
    void HidePanel(PanelType panelType);
    // Activates the fade image, makes it swallow taps, and tweens its alpha
    // from its present value to 1 (In) or 0 (Out) over `duration` seconds of
    // scaled time. Returns at once a handle that completes with the tween.
    // The image lets taps through again when the last running fade ends; it
    // stays active. Without a fade image: logged, and the handle is complete.
    engine::WaitHandle Fade(FadeType fadeType, float duration, engine::Ease ease);
    // True while a fade started by Fade is running.
    bool IsFading() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Running fades stop with the manager (their callbacks point at it) and
    // their image lets taps through again.
    void OnDestroy() override;

private:
    // Reset listener: writes the level number into the result texts.
    void UpdateLevelTexts();
    int shownStrings_ = -1;  // Strings::revision() the result lines were written in
    // Completion of the fade `id`.
    void EndFade(int id);

    struct RunningFade {
        int id;
        engine::Tween tween;
        engine::Ref<engine::Image> image;
    };
    std::vector<RunningFade> fades_;
    int nextFadeId_ = 0;
};
