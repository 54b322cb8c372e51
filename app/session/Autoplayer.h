#pragma once
// Who plays the human side of an autoplay run (--autoplay): the bot, or
// with --autoplay person the person-paced player. Both play through the
// pointer input a finger drives.

#include <cstdint>
#include <optional>

#include "app/players/AutoplayBot.h"
#include "app/players/PersonPacedPlayer.h"
#include "app/session/Options.h"

struct Arena;

class Autoplayer {
public:
    // Each player draws from a generator of its own seeded from `seed`.
    Autoplayer(AutoplayKind kind, std::uint32_t seed);

    // Queues this frame's pointer events; `dt` is the frame's time in seconds.
    void BeforeFrame(const Arena& arena, float dt);

    // The person-paced player, when it is the one playing.
    const PersonPacedPlayer* person() const { return person_ ? &*person_ : nullptr; }

private:
    AutoplayBot bot_;
    std::optional<PersonPacedPlayer> person_;
};
