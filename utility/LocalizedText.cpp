/*
 * Keeps a label's text in step with Strings by remembering the revision last shown and looking the
 * text up again once it differs.
 */
#include "utility/LocalizedText.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/Text.h"
#include "utility/Strings.h"

LocalizedText* LocalizedText::Attach(engine::Text& label, const std::string& key) {
    LocalizedText* l = label.gameObject().AddComponent<LocalizedText>([&](LocalizedText& t) {
        t.key = key;
        t.text = &label;
    });
    l->Refresh();
    return l;
}

void LocalizedText::Refresh() {
    // Recorded before the early return, so a component without label or key does not retry every
    // frame.
    shown_ = Strings::revision();
    if (!text || key.empty()) return;
    text->text = numbered ? Strings::Plural(key, number) : Strings::Get(key);
}

void LocalizedText::SetNumber(long long n) {
    numbered = true;
    number = n;
    Refresh();
}

void LocalizedText::OnEnable() {
    if (shown_ != Strings::revision()) Refresh();
}

void LocalizedText::Update() {
    if (shown_ != Strings::revision()) Refresh();
}
