/*
 * Shows and changes the game's preferences, which live in the audio, haptics, difficulty,
 * accessibility and strings code; the panel keeps no copy of their values. A switch's click flips
 * the preference at its source, and Refresh then reads them all back and repaints every control.
 * The volume slider writes straight to the audio volume and needs no repaint. Update compares the
 * strings' revision with the one last shown, so a language loaded elsewhere also leads to Refresh.
 * BuildSettingsPanel creates the controls first and connects them last.
 */
#include "app/panels/SettingsPanel.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "app/arena/Accessibility.h"
#include "app/arena/Arena.h"
#include "app/arena/PauseLayout.h"
#include "app/arena/SettingsLayout.h"
#include "app/sound/DuelSounds.h"
#include "combatants/AdaptiveDifficulty.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "utility/Strings.h"
#include "utility/UiBuilder.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// `rect` moved to the height of its row.
UiRect InRow(UiRect rect, float y) {
    // The row's height is added to the rectangle's own offset, so one rectangle serves many rows:
    // an offset of 10 in a row at -200 ends at -190. The parameter is a copy, so the layout itself
    // is untouched.
    rect.position.y += y;
    return rect;
}

// A row's name on the left of the card, in the loaded language.
void RowName(GameObject& card, const char* name, const char* key, const UiRect& box, float y,
             float fontSize, const Color& ink) {
    const UiRect at = InRow(box, y);
    UiBuilder::Label(card, name, UiLabel{at.position, at.size, fontSize, key, at.anchor}, ink,
                     engine::TextAnchor::MiddleLeft);
}

// A labelled row with an ON/OFF switch on the right.
engine::Button* SwitchRow(GameObject& card, const char* name, const char* key, float y,
                          const SettingsLayout& l, const Color& ink,
                          engine::Ref<engine::Text>& state, engine::Ref<engine::Image>& body) {
    RowName(card, "Label", key, l.switchName, y, l.nameFontSize, ink);
    // Built in the on colour whatever the preference says; the first Refresh puts in the real word
    // and colour, through the two references filled in below.
    engine::Button* button =
        UiBuilder::Button(card, name, InRow(l.switchBody, y), l.on, l.switchState, "State");
    body = button->GetComponent<engine::Image>();
    state = button->GetComponentInChildren<engine::Text>();
    return button;
}

}  // namespace

bool SettingsPanel::isOpen() const {
    return panel && panel->activeSelf();
}

void SettingsPanel::Open() {
    if (!panel) return;
    // Before the panel is shown, because a preference may have changed while it was closed.
    Refresh();
    panel->SetActive(true);
}

void SettingsPanel::Close() {
    // Nothing to save or undo here: each control has already applied its change.
    if (panel) panel->SetActive(false);
}

void SettingsPanel::ToggleSound() {
    // Flips the value held by the audio code and not one remembered here, so the switch cannot
    // drift from a change made elsewhere.
    engine::Audio::SetEnabled(!engine::Audio::enabled());
    Refresh();
}

void SettingsPanel::ToggleHaptics() {
    engine::Haptics::SetEnabled(!engine::Haptics::enabled());
    // Felt at once: a light impact confirms haptics on.
    if (engine::Haptics::enabled()) engine::Haptics::Light();
    Refresh();
}

void SettingsPanel::ToggleAdaptive() {
    AdaptiveDifficulty::SetEnabled(!AdaptiveDifficulty::Enabled());
    Refresh();
}

void SettingsPanel::ToggleReducedMotion() {
    Accessibility::SetReducedMotion(!Accessibility::ReducedMotion());
    Refresh();
}

void SettingsPanel::ToggleLargeText() {
    Accessibility::SetLargeText(!Accessibility::LargeText());
    Refresh();
}

void SettingsPanel::SetVolumeStep(float step) {
    // The slider runs from 0 to kVolumeSteps, which this maps to 0 to 1. If there were 10 steps,
    // step 7 would give 0.7.
    engine::Audio::SetVolume(step / static_cast<float>(kVolumeSteps));
}

void SettingsPanel::Refresh() {
    // Either reference may be empty, so a panel built without one of the switches can still be
    // refreshed.
    auto show = [this](bool on, engine::Ref<engine::Text>& text, engine::Ref<engine::Image>& body) {
        if (text) text->text = Strings::Get(on ? "settings.on" : "settings.off");
        if (body) body->SetColor(on ? onColor : offColor);
    };
    show(engine::Audio::enabled(), soundState, soundSwitch);
    show(engine::Haptics::enabled(), hapticsState, hapticsSwitch);
    show(AdaptiveDifficulty::Enabled(), adaptiveState, adaptiveSwitch);
    show(Accessibility::ReducedMotion(), reducedMotionState, reducedMotionSwitch);
    show(Accessibility::LargeText(), largeTextState, largeTextSwitch);
    if (languageName) languageName->text = Strings::name();
    // Noted on every repaint; otherwise Update would find a difference and refresh again each
    // time.
    shownStrings_ = Strings::revision();
    // Rounded to the nearest step and set without notifying. With 10 steps a volume of 0.73 shows
    // as 7; a notification would send that back through SetVolumeStep and overwrite the stored
    // volume with 0.7.
    if (volumeSlider)
        volumeSlider->SetValueWithoutNotify(
            std::round(engine::Audio::volume() * static_cast<float>(kVolumeSteps)));
}

void SettingsPanel::NextLanguage() {
    const auto languages = Strings::Languages();
    // The first language is the fallback when the one in use is not in the list. Otherwise the
    // choice moves on by one and wraps: with three languages, index 2 leads to (2 + 1) % 3 = 0.
    std::size_t next = 0;
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (Strings::language() == languages[i]) next = (i + 1) % languages.size();
    std::string error;
    const std::filesystem::path folder = engine::Paths::AssetsDir() / "strings";
    if (!Strings::Load(folder, languages[next], error)) {
        // The language in use stays; the broken file is named.
        engine::Log::Error(error);
        return;
    }
    // Stored only after the load has succeeded, so a file that cannot be read does not become the
    // saved choice.
    engine::Settings::SetString(Strings::kSettingKey, languages[next]);
    Refresh();
}

void SettingsPanel::Start() {
    Refresh();
}

void SettingsPanel::Update() {
    // Another language loaded elsewhere: the switches' words follow.
    if (shownStrings_ != Strings::revision()) Refresh();
}

namespace {

// The gear: a ring on a dark disc in the top left corner of the tap-to-play
// screen, above its tap area. Its parts are drawn in proportion to the disc.
engine::Button* BuildGear(GameObject& tapPanel, const UiRect& rect, const Color& color) {
    engine::Image* gearDisc = UiBuilder::Image(tapPanel, "SettingsGear", rect, color, true);
    gearDisc->sprite = engine::Texture::Disc();
    GameObject& disc = gearDisc->gameObject();
    // The fractions below scale with the disc. At 170 across, the ring is 120 and the hub 46
    // across, and the teeth are squares of 28 centred 66 from the middle. A tooth on an axis then
    // reaches from 52 to 80: it overlaps the ring's edge at 60 and stays inside the disc's at 85.
    const Vec2 size = rect.size;
    UiBuilder::Image(disc, "Ring", Vec2(0.5f), Vec2(0), size * (120.0f / 170.0f),
                     engine::Colors::White, false)
        ->sprite = engine::Texture::Ring();
    UiBuilder::Image(disc, "Hub", Vec2(0.5f), Vec2(0), size * (46.0f / 170.0f),
                     engine::Colors::White, false)
        ->sprite = engine::Texture::Disc();
    for (int i = 0; i < 8; ++i) {
        // 0.785398 is a quarter of pi, or 45 degrees, so eight teeth go once round. They are only
        // moved, not turned: each stays an upright square.
        const float angle = static_cast<float>(i) * 0.785398f;
        UiBuilder::Image(disc, "Tooth", Vec2(0.5f),
                         Vec2(std::cos(angle), std::sin(angle)) * size * (66.0f / 170.0f),
                         size * (28.0f / 170.0f), engine::Colors::White, false);
    }
    return UiBuilder::ButtonOn(*gearDisc);
}

// The "Volume" row: its label and a slider of kVolumeSteps steps.
engine::Slider* BuildVolumeSlider(GameObject& card, const SettingsLayout& l, const Color& ink,
                                  const Color& accent) {
    RowName(card, "VolumeLabel", "settings.volume", l.wideName, l.rows.volume, l.nameFontSize, ink);
    const UiRect track = InRow(l.volumeTrack, l.rows.volume);
    engine::Slider* slider =
        UiBuilder::Slider(card, "Volume", track.anchor, track.position, track.size,
                          l.volumeTrackColor, accent, accent, l.volumeHandleSize);
    // The range is set while nothing listens to the slider yet, so no value it takes on here can
    // reach the audio volume.
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(static_cast<float>(SettingsPanel::kVolumeSteps));
    // Whole steps only, so SetVolumeStep receives a step number and not a position between two.
    slider->SetWholeNumbers(true);
    return slider;
}

// The controls' actions, each followed by its click.
void Listen(SettingsPanel& panel, engine::Button& gear) {
    SettingsPanel* settings = &panel;
    // Each control sounds its click after its change, so turning sound on
    // is heard and turning it off is not.
    gear.onClick.AddListener(settings, &SettingsPanel::Open);
    settings->soundToggle->onClick.AddListener(settings, &SettingsPanel::ToggleSound);
    settings->hapticsToggle->onClick.AddListener(settings, &SettingsPanel::ToggleHaptics);
    settings->reducedMotionToggle->onClick.AddListener(settings,
                                                       &SettingsPanel::ToggleReducedMotion);
    settings->adaptiveToggle->onClick.AddListener(settings, &SettingsPanel::ToggleAdaptive);
    settings->largeTextToggle->onClick.AddListener(settings, &SettingsPanel::ToggleLargeText);
    settings->languageButton->onClick.AddListener(settings, &SettingsPanel::NextLanguage);
    settings->done->onClick.AddListener(settings, &SettingsPanel::Close);
    // The slider is left out of the click loop below, so dragging it through its steps does not
    // play a click for each one.
    settings->volumeSlider->onValueChanged.AddListener(settings, &SettingsPanel::SetVolumeStep);
    for (engine::Button* b :
         {&gear, settings->soundToggle.get(), settings->hapticsToggle.get(),
          settings->reducedMotionToggle.get(), settings->adaptiveToggle.get(),
          settings->largeTextToggle.get(), settings->languageButton.get(), settings->done.get()})
        b->onClick.AddListener([] { DuelSounds::PlayButton(); });
}

}  // namespace

SettingsPanel* BuildSettingsPanel(const Arena& arena, const SettingsLayout& l,
                                  const PauseLayout& pause, const Color& ink) {
    // The gear needs the tap area's parent and the panel needs the canvas. All of them are checked
    // before anything is created, so a null result leaves nothing behind.
    if (!arena.canvas || !arena.tapToPlay) return nullptr;
    GameObject& canvas = *arena.canvas;
    engine::Transform* tapPanel = arena.tapToPlay->transform().parent();
    if (!tapPanel) return nullptr;

    // Added beside the tap area under the same parent, so it comes and goes with that screen and
    // not with the settings panel.
    engine::Button* gear = BuildGear(tapPanel->gameObject(), l.gear, pause.buttonColor);

    GameObject* root = UiBuilder::Panel(canvas, "SettingsPanel");
    UiBuilder::FullScreen(*root, "Dim", pause.dim, true);
    GameObject& card = UiBuilder::Image(*root, "Card", l.card, pause.cardColor)->gameObject();
    UiBuilder::Label(card, "Title", l.title, ink);

    SettingsPanel* settings = root->AddComponent<SettingsPanel>();
    // Here the component sits on the very object it hides, unlike the pause panel's. That is why
    // Open has to be called from outside, by the gear or the pause panel, and why Escape is
    // handled in PausePanel::Update.
    settings->panel = root;
    settings->gear = gear;
    // Refresh paints the switches with these two colours, so they have to be in place before it
    // first runs.
    settings->onColor = l.on;
    settings->offColor = l.off;
    // Fills in the state text and the switch body as well as returning the button. The row's
    // height comes from the layout, so the order of these calls does not decide where a row
    // appears.
    settings->soundToggle = SwitchRow(card, "Sound", "settings.sound", l.rows.sound, l, ink,
                                      settings->soundState, settings->soundSwitch);
    settings->volumeSlider = BuildVolumeSlider(card, l, ink, pause.accent);
    settings->hapticsToggle = SwitchRow(card, "Haptics", "settings.haptics", l.rows.haptics, l, ink,
                                        settings->hapticsState, settings->hapticsSwitch);
    settings->reducedMotionToggle =
        SwitchRow(card, "ReducedMotion", "settings.reducedMotion", l.rows.reducedMotion, l, ink,
                  settings->reducedMotionState, settings->reducedMotionSwitch);
    settings->adaptiveToggle = SwitchRow(card, "Adaptive", "settings.adaptive", l.rows.adaptive, l,
                                         ink, settings->adaptiveState, settings->adaptiveSwitch);
    settings->largeTextToggle =
        SwitchRow(card, "LargeText", "settings.largeText", l.rows.largeText, l, ink,
                  settings->largeTextState, settings->largeTextSwitch);
    RowName(card, "LanguageLabel", "settings.language", l.wideName, l.rows.language, l.nameFontSize,
            ink);
    settings->languageButton = UiBuilder::Button(
        card, "Language", InRow(l.language, l.rows.language), pause.accent, l.languageName, "Name");
    // The button's own text, kept so that Refresh can replace it with the name of the loaded
    // language.
    settings->languageName = settings->languageButton->GetComponentInChildren<engine::Text>();
    settings->done = UiBuilder::Button(card, "Done", l.done, pause.accent, l.doneLabel);

    // Has to follow the creation of all the controls, because it dereferences each of them without
    // a test. A new button needs its action and its place in the click loop added there.
    Listen(*settings, *gear);
    root->SetActive(false);
    return settings;
}
