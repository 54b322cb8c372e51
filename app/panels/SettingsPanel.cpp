#include "app/panels/SettingsPanel.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "app/arena/Accessibility.h"
#include "app/arena/Arena.h"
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

const Color kOn{0.2f, 0.68f, 0.38f, 1.0f};
const Color kOff{0.62f, 0.63f, 0.66f, 1.0f};
const Color kAccent{0.22f, 0.42f, 0.75f, 1.0f};

GameObject* Node(const char* name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* go = engine::CreateObject(name, &parent.transform());
    go->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    return go;
}

engine::Image* Box(const char* name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   const Color& color, bool raycast = false) {
    return Node(name, parent, anchor, position, size)
        ->AddComponent<engine::Image>([&](engine::Image& i) {
            i.SetColor(color);
            i.raycastTarget = raycast;
        });
}

// A label showing the text of `key` in the loaded language ("" for one its
// owner writes).
engine::Text* Label(const char* name, GameObject& parent, Vec2 position, Vec2 size,
                    const std::string& key, float fontSize, const Color& color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    engine::Text* text = Node(name, parent, Vec2(0.5f), position, size)
                             ->AddComponent<engine::Text>([&](engine::Text& t) {
                                 t.fontSize = fontSize;
                                 t.alignment = align;
                                 t.SetColor(color);
                             });
    return UiBuilder::Localize(text, key);
}

engine::Button* MakeButton(engine::Image& image) {
    image.raycastTarget = true;
    image.sprite = engine::Texture::White();
    return image.gameObject().AddComponent<engine::Button>(
        [&](engine::Button& b) { b.targetGraphic = &image; });
}

// A labelled row with an ON/OFF switch on the right.
engine::Button* SwitchRow(GameObject& card, const char* name, const char* key, float y,
                          const Color& ink, engine::Ref<engine::Text>& state,
                          engine::Ref<engine::Image>& body) {
    // Under the rows' spacing (190), so that two wrapped names never touch.
    Label("Label", card, Vec2(-210, y), Vec2(740, 176), key, 66, ink,
          engine::TextAnchor::MiddleLeft);
    engine::Image* image = Box(name, card, Vec2(0.5f), Vec2(350, y), Vec2(280, 130), kOn);
    body = image;
    state =
        Label("State", image->gameObject(), Vec2(0), Vec2(280, 130), "", 60, engine::Colors::White);
    return MakeButton(*image);
}

}  // namespace

bool SettingsPanel::isOpen() const {
    return panel && panel->activeSelf();
}

void SettingsPanel::Open() {
    if (!panel) return;
    Refresh();
    panel->SetActive(true);
}

void SettingsPanel::Close() {
    if (panel) panel->SetActive(false);
}

void SettingsPanel::ToggleSound() {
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
    engine::Audio::SetVolume(step / static_cast<float>(kVolumeSteps));
}

void SettingsPanel::Refresh() {
    auto show = [](bool on, engine::Ref<engine::Text>& text, engine::Ref<engine::Image>& body) {
        if (text) text->text = Strings::Get(on ? "settings.on" : "settings.off");
        if (body) body->SetColor(on ? kOn : kOff);
    };
    show(engine::Audio::enabled(), soundState, soundSwitch);
    show(engine::Haptics::enabled(), hapticsState, hapticsSwitch);
    show(AdaptiveDifficulty::Enabled(), adaptiveState, adaptiveSwitch);
    show(Accessibility::ReducedMotion(), reducedMotionState, reducedMotionSwitch);
    show(Accessibility::LargeText(), largeTextState, largeTextSwitch);
    if (languageName) languageName->text = Strings::name();
    shownStrings_ = Strings::revision();
    if (volumeSlider)
        volumeSlider->SetValueWithoutNotify(
            std::round(engine::Audio::volume() * static_cast<float>(kVolumeSteps)));
}

void SettingsPanel::NextLanguage() {
    const auto languages = Strings::Languages();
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
// screen, above its tap area.
engine::Button* BuildGear(GameObject& tapPanel) {
    engine::Image* gearDisc = Box("SettingsGear", tapPanel, Vec2(0, 1), Vec2(130, -130),
                                  Vec2(170, 170), Color(0, 0, 0, 0.35f), true);
    gearDisc->sprite = engine::Texture::Disc();
    auto* ring = Box("Ring", gearDisc->gameObject(), Vec2(0.5f), Vec2(0), Vec2(120, 120),
                     engine::Colors::White);
    ring->sprite = engine::Texture::Ring();
    auto* hub = Box("Hub", gearDisc->gameObject(), Vec2(0.5f), Vec2(0), Vec2(46, 46),
                    engine::Colors::White);
    hub->sprite = engine::Texture::Disc();
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 0.785398f;
        Box("Tooth", gearDisc->gameObject(), Vec2(0.5f),
            Vec2(std::cos(angle), std::sin(angle)) * 66.0f, Vec2(28, 28), engine::Colors::White);
    }
    return gearDisc->gameObject().AddComponent<engine::Button>(
        [&](engine::Button& b) { b.targetGraphic = gearDisc; });
}

// The "Volume" row: its label and a slider of kVolumeSteps steps.
engine::Slider* BuildVolumeSlider(GameObject& card, const Color& ink) {
    Label("VolumeLabel", card, Vec2(-310, 365), Vec2(540, 176), "settings.volume", 66, ink,
          engine::TextAnchor::MiddleLeft);
    engine::Image* track = Box("Volume", card, Vec2(0.5f), Vec2(240, 365), Vec2(440, 48),
                               Color(0.82f, 0.83f, 0.86f, 1), true);
    engine::Image* fill = Box("Fill", track->gameObject(), Vec2(0), Vec2(0), Vec2(0), kAccent);
    fill->GetComponent<engine::RectTransform>()->Stretch();
    GameObject* area = Node("HandleArea", track->gameObject(), Vec2(0.5f), Vec2(0), Vec2(0));
    area->GetComponent<engine::RectTransform>()->Stretch();
    engine::Image* handle = Box("Handle", *area, Vec2(0.5f), Vec2(0), Vec2(80, 110), kAccent);
    handle->sprite = engine::Texture::Disc();
    return track->gameObject().AddComponent<engine::Slider>([&](engine::Slider& s) {
        s.fillRect = fill->GetComponent<engine::RectTransform>();
        s.handleRect = handle->GetComponent<engine::RectTransform>();
        s.SetMinValue(0.0f);
        s.SetMaxValue(static_cast<float>(SettingsPanel::kVolumeSteps));
        s.SetWholeNumbers(true);
    });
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
    settings->volumeSlider->onValueChanged.AddListener(settings, &SettingsPanel::SetVolumeStep);
    for (engine::Button* b :
         {&gear, settings->soundToggle.get(), settings->hapticsToggle.get(),
          settings->reducedMotionToggle.get(), settings->adaptiveToggle.get(),
          settings->largeTextToggle.get(), settings->languageButton.get(), settings->done.get()})
        b->onClick.AddListener([] { DuelSounds::PlayButton(); });
}

}  // namespace

SettingsPanel* BuildSettingsPanel(const Arena& arena, const Color& ink) {
    if (!arena.canvas || !arena.tapToPlay) return nullptr;
    GameObject& canvas = *arena.canvas;
    engine::Transform* tapPanel = arena.tapToPlay->transform().parent();
    if (!tapPanel) return nullptr;

    engine::Button* gear = BuildGear(tapPanel->gameObject());

    GameObject* root = engine::CreateObject("SettingsPanel", &canvas.transform());
    root->AddComponent<engine::RectTransform>()->Stretch();
    GameObject* dim = Node("Dim", *root, Vec2(0.5f), Vec2(0), Vec2(0));
    dim->GetComponent<engine::RectTransform>()->Stretch();
    dim->AddComponent<engine::Image>([](engine::Image& i) {
        i.SetColor({0.05f, 0.06f, 0.1f, 0.6f});
    });
    GameObject& card =
        Box("Card", *root, Vec2(0.5f), Vec2(0, 40), Vec2(1200, 1900), Color(1, 1, 1, 0.96f))
            ->gameObject();
    Label("Title", card, Vec2(0, 820), Vec2(1100, 140), "settings.title", 104, ink);

    SettingsPanel* settings = root->AddComponent<SettingsPanel>();
    settings->panel = root;
    settings->gear = gear;
    settings->soundToggle = SwitchRow(card, "Sound", "settings.sound", 550, ink,
                                      settings->soundState, settings->soundSwitch);
    settings->volumeSlider = BuildVolumeSlider(card, ink);
    settings->hapticsToggle = SwitchRow(card, "Haptics", "settings.haptics", 180, ink,
                                        settings->hapticsState, settings->hapticsSwitch);
    settings->reducedMotionToggle =
        SwitchRow(card, "ReducedMotion", "settings.reducedMotion", -10, ink,
                  settings->reducedMotionState, settings->reducedMotionSwitch);
    settings->adaptiveToggle = SwitchRow(card, "Adaptive", "settings.adaptive", -200, ink,
                                         settings->adaptiveState, settings->adaptiveSwitch);
    settings->largeTextToggle = SwitchRow(card, "LargeText", "settings.largeText", -390, ink,
                                          settings->largeTextState, settings->largeTextSwitch);
    Label("LanguageLabel", card, Vec2(-310, -580), Vec2(540, 176), "settings.language", 66, ink,
          engine::TextAnchor::MiddleLeft);
    engine::Image* languageImage =
        Box("Language", card, Vec2(0.5f), Vec2(250, -580), Vec2(480, 130), kAccent);
    settings->languageButton = MakeButton(*languageImage);
    settings->languageName = Label("Name", languageImage->gameObject(), Vec2(0), Vec2(460, 130), "",
                                   56, engine::Colors::White);
    engine::Image* doneImage =
        Box("Done", card, Vec2(0.5f), Vec2(0, -780), Vec2(600, 150), kAccent);
    settings->done = MakeButton(*doneImage);
    Label("Label", doneImage->gameObject(), Vec2(0), Vec2(600, 150), "settings.done", 84,
          engine::Colors::White);

    Listen(*settings, *gear);
    root->SetActive(false);
    return settings;
}
