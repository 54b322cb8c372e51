/*
 * Turns duel events into lines of speech. OnEnable attaches the handlers; where there is something
 * to say they fill a translated text and hand it to Say, which appends it to two lists shared by
 * all announcers in the process. TakePending empties one list, while the other keeps its copy
 * until ClearHistory. player and ai have to be set before OnEnable and stay unchanged until
 * OnDisable, as both look up the same Health to attach and detach.
 */
#include "app/game/Announcer.h"

#include "combatants/User.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "utility/Strings.h"

namespace {

struct Lines {
    std::vector<std::string> pending, history;
};

Lines& L() {
    static Lines lines;
    return lines;
}

}  // namespace

std::vector<std::string> Announcer::TakePending() {
    std::vector<std::string> out;
    out.swap(L().pending);
    return out;
}

const std::vector<std::string>& Announcer::history() {
    return L().history;
}

void Announcer::ClearHistory() {
    L().history.clear();
    L().pending.clear();
}

void Announcer::Say(std::string line) {
    // The copy comes first, because the move on the next line leaves line without its text.
    L().history.push_back(line);
    L().pending.push_back(std::move(line));
}

void Announcer::OnEnable() {
    GameManager::OnLevelStartEvent.AddListener(Listener<>::Of(this, &Announcer::OnLevelStart));
    GameManager::OnLevelCompleteWithWinnerEvent.AddListener(
        Listener<User*>::Of(this, &Announcer::OnWinner));
    if (player)
        player->Health.AddChangeListener(Listener<int>::Of(this, &Announcer::OnPlayerHealth));
    if (ai) ai->Health.AddChangeListener(Listener<int>::Of(this, &Announcer::OnAiHealth));
}

void Announcer::OnDisable() {
    GameManager::OnLevelStartEvent.RemoveListener(Listener<>::Of(this, &Announcer::OnLevelStart));
    GameManager::OnLevelCompleteWithWinnerEvent.RemoveListener(
        Listener<User*>::Of(this, &Announcer::OnWinner));
    if (player)
        player->Health.RemoveChangeListener(Listener<int>::Of(this, &Announcer::OnPlayerHealth));
    if (ai) ai->Health.RemoveChangeListener(Listener<int>::Of(this, &Announcer::OnAiHealth));
}

void Announcer::OnLevelStart() {
    // The bars are full again: drops count from here.
    lastHealth_[0] = player ? player->Health.Get() : -1;
    // -1 stands for a missing side; OnHealth then takes the next value as a start and says
    // nothing.
    lastHealth_[1] = ai ? ai->Health.Get() : -1;
    Say(Strings::Fill(Strings::Get("announce.level"), std::to_string(LevelManager::LevelNumber())));
}

void Announcer::OnWinner(User* winner) {
    const bool won = winner && winner == player.get();
    Say(Strings::Fill(Strings::Get(won ? "announce.won" : "announce.lost"),
                      std::to_string(LevelManager::LevelNumber())));
}

void Announcer::OnPlayerHealth(int health) {
    OnHealth(true, health);
}

void Announcer::OnAiHealth(int health) {
    OnHealth(false, health);
}

void Announcer::OnHealth(bool playerSide, int health) {
    // From 8 to 7 is said; 1 to 0 and 3 back to 10 are not. last is updated in the silent cases
    // too, so after that refill 9 counts as a drop.
    int& last = lastHealth_[playerSide ? 0 : 1];
    // A reset refills the bar without a word; only a drop in a level is
    // said, and the last one by the result instead.
    const bool drop = last >= 0 && health < last && health > 0;
    last = health;
    if (drop)
        Say(Strings::Plural(playerSide ? "announce.health.player" : "announce.health.ai", health));
}
