// Duel links (app/DuelLink): any text is read or refused with one line
// naming it, never a crash or a hang. The first byte picks what the rest is:
// 'L' (or anything else) a link's text as given on the command line, 'P' a
// payload as the inflater hands it over, which is also wrapped into a link
// so both ways read it alike. What is read writes back to the same payload.

#include <vector>

#include "app/session/DuelLink.h"
#include "fuzz/FuzzSupport.h"

namespace {

const std::string kSource = "link";

void CheckRoundTrip(const DuelLink& link) {
    const std::vector<std::uint8_t> payload = link.Payload();
    std::string error;
    const std::optional<DuelLink> again =
        DuelLink::FromPayload(payload.data(), payload.size(), kSource, error);
    fuzz::Check(again.has_value(), "a written payload is refused: " + error);
    fuzz::Check(again->Payload() == payload, "a payload changed across write and read");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string error;
    if (data[0] == 'P') {
        const std::optional<DuelLink> direct =
            DuelLink::FromPayload(data + 1, size - 1, kSource, error);
        if (!direct) fuzz::CheckErrorLine(error, kSource);
        const std::vector<std::uint8_t> deflated = DuelLink::Deflate(data + 1, size - 1);
        std::string linkError;
        const std::optional<DuelLink> viaLink = DuelLink::FromLink(
            "#" + DuelLink::Wrap(deflated.data(), deflated.size(), size - 1), kSource, linkError);
        fuzz::Check(direct.has_value() == viaLink.has_value(),
                    "a payload reads differently through a link: " + error + " / " + linkError);
        if (direct) CheckRoundTrip(*direct);
        return 0;
    }
    const std::optional<DuelLink> link =
        DuelLink::FromLink(fuzz::AsText(data + 1, size - 1), kSource, error);
    if (!link) {
        fuzz::CheckErrorLine(error, kSource);
        return 0;
    }
    CheckRoundTrip(*link);
    return 0;
}
