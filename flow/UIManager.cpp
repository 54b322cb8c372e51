#include "flow/UIManager.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include <fmt/format.h>

#include "core/Message.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "utility/Strings.h"

namespace {

// Room for a format's text with the widest number, so that writing a level's
// number into a label allocates nothing.
void ReserveLevelText(engine::Text* label, std::string_view key) {
    if (label) label->text.reserve(Strings::Get(key).size() + 20);
}

// The label's text made again in its own string, from the text of `key`
// (with {0} for the number) in the loaded language.
void WriteLevelText(engine::Text* label, std::string_view key, long long n) {
    if (!label) return;
    char digits[24];
    const auto end = fmt::format_to_n(digits, sizeof digits, "{}", n).out;
    Strings::FillInto(label->text, Strings::Get(key),
                      std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

void UIManager::OnEnable() {
    ReserveLevelText(winLevelText.get(), WinLevelFormat);
    ReserveLevelText(loseLevelText.get(), LoseLevelFormat);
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
    // The callbacks capture no more than fits in a std::function without
    // allocating: the image (the tween's target, so it stops when the image
    // goes) and this manager (whose removal stops its fades).
    engine::Image* target = &image;
    engine::Tween tween = engine::Tweens::Alpha(
                              image, [target] { return target->alpha(); },
                              [target](float a) { target->SetAlpha(a); }, to, duration)
                              .SetEase(ease)
                              .OnComplete([this, id] { EndFade(id); });
    fades_.push_back({id, tween, fadeImage});
    return tween.WaitForCompletion();
}

void UIManager::EndFade(int id) {
    const auto it = std::find_if(fades_.begin(), fades_.end(),
                                 [id](const RunningFade& f) { return f.id == id; });
    if (it == fades_.end()) return;
    const engine::Ref<engine::Image> image = it->image;
    fades_.erase(it);
    // Overlapping fades: the image keeps swallowing taps until the last one
    // still running has ended.
    if (image && !IsFading()) image->raycastTarget = false;
}

void UIManager::OnDestroy() {
    std::vector<RunningFade> running;
    running.swap(fades_);
    for (RunningFade& f : running) {
        f.tween.Kill(false);
        if (f.image) f.image->raycastTarget = false;
    }
}

bool UIManager::IsFading() const {
    return std::any_of(fades_.begin(), fades_.end(),
                       [](const RunningFade& f) { return f.tween.IsActive(); });
}

void UIManager::Update() {
    // Another language loaded (the settings): the lines are written again.
    if (shownStrings_ != Strings::revision()) UpdateLevelTexts();
}

void UIManager::UpdateLevelTexts() {
    shownStrings_ = Strings::revision();
    // Wider than int: a counter stored at the top of the int range must not
    // overflow when one is added.
    const long long n = static_cast<long long>(LevelManager::StoredLevel()) + 1;
    WriteLevelText(winLevelText.get(), WinLevelFormat, n);
    WriteLevelText(loseLevelText.get(), LoseLevelFormat, n);
}
