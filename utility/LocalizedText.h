#pragma once
// Keeps a label's text in the loaded language: the text of `key` (Strings),
// with `number` written for {0} when `numbered` is set (its plural form
// where the text has forms). Written when the label is enabled and again
// whenever another language is loaded, so a change in the settings shows at
// once on every panel.

#include <string>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Text;
}

class LocalizedText : public engine::Component {
public:
    std::string key;
    bool numbered = false;
    long long number = 0;
    engine::Ref<engine::Text> text;

    // Adds one to `label`'s object for `key` and writes it at once.
    static LocalizedText* Attach(engine::Text& label, const std::string& key);
    // Writes the text now.
    void Refresh();
    // Shows `n` for {0} from now on.
    void SetNumber(long long n);

    void OnEnable() override;
    void Update() override;

private:
    int shown_ = -1;  // Strings::revision() written
};
