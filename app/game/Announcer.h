#pragma once
// What a screen reader says about the duel, in the loaded language
// (Strings): the level's start ("Level 3 started"), each base's health when
// it drops by a point ("Your base: 7 points left", in the language's plural
// form; the drop to 0 is told by the result) and the result ("You won
// level 3"). The lines queue up until the
// platform takes them (the browser page puts them in its ARIA live region);
// a drawn game and a headless one say the same.

#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

class User;

class Announcer : public engine::Component {
public:
    engine::Ref<User> player;
    engine::Ref<User> ai;

    // The lines said since the last call, oldest first (all announcers').
    static std::vector<std::string> TakePending();
    // Every line said since the program started or ClearHistory (tests).
    static const std::vector<std::string>& history();
    static void ClearHistory();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Say(std::string line);
    void OnLevelStart();
    void OnWinner(User* winner);
    void OnPlayerHealth(int health);
    void OnAiHealth(int health);
    void OnHealth(bool playerSide, int health);

    int lastHealth_[2] = {-1, -1};
};
