#include "flow/UIManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Message.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"

void UIManager::OnEnable() {
    GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &UIManager::UpdateLevelTexts));
}

void UIManager::OnDisable() {
    GameManager::OnLevelResetEvent.RemoveListener(
        Listener<>::Of(this, &UIManager::UpdateLevelTexts));
}

void UIManager::ShowPanel(PanelType panelType, bool hideOthers) {
    for (const Panel& panel : panels) {
        if (panelType == PanelType::All || panelType == panel.panelType)
            panel.Show();
        else if (hideOthers)
            panel.Hide();
    }
}

void UIManager::HidePanel(PanelType panelType) {
    for (const Panel& panel : panels)
        if (panelType == PanelType::All || panelType == panel.panelType) panel.Hide();
}

engine::WaitHandle UIManager::Fade(FadeType fadeType, float duration, engine::Ease ease) {
    if (!fadeImage) {
        engine::Log::Error("UIManager: fadeImage is not assigned; fade skipped", this);
        return engine::WaitHandle::Completed();
    }
    engine::Image& image = *fadeImage;
    image.gameObject().SetActive(true);
    image.raycastTarget = true;

    const float to = fadeType == FadeType::In ? 1.0f : 0.0f;
    const int id = nextFadeId_++;
    engine::Ref<engine::Image> imageRef = fadeImage;
    engine::Ref<UIManager> self(this);
    engine::Tween tween =
        engine::Tweens::Alpha(
            image, [imageRef] { return imageRef ? imageRef->alpha() : 0.0f; },
            [imageRef](float a) {
                if (imageRef) imageRef->SetAlpha(a);
            },
            to, duration)
            .SetEase(ease)
            .OnComplete([self, id, imageRef] {
                if (!imageRef) return;
                if (!self) {
                    imageRef->raycastTarget = false;
                    return;
                }
                std::erase_if(self->fades_, [id](const RunningFade& f) { return f.id == id; });
                // Overlapping fades: the image keeps swallowing taps until
                // the last one still running has ended.
                if (!self->IsFading()) imageRef->raycastTarget = false;
            });
    fades_.push_back({id, tween});
    return tween.WaitForCompletion();
}

bool UIManager::IsFading() const {
    return std::any_of(fades_.begin(), fades_.end(),
                       [](const RunningFade& f) { return f.tween.IsActive(); });
}

void UIManager::UpdateLevelTexts() {
    // Wider than int: a counter stored at the top of the int range must not
    // overflow when one is added.
    const long long n = static_cast<long long>(LevelManager::StoredLevel()) + 1;
    if (winLevelText) winLevelText->text = fmt::format(WinLevelFormat, n);
    if (loseLevelText) loseLevelText->text = fmt::format(LoseLevelFormat, n);
}
