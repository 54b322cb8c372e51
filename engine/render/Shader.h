#pragma once
// Shader property names and their ids. An id is a small integer handed out
// the first time a name is seen; the same name always gives the same id for
// the whole run, so callers look ids up once and keep them.

#include <string>
#include <string_view>

namespace engine {

class Shader {
public:
    // Id of the property `name` ("_Color", "_EmissionColor", "_BaseColor",
    // "_MainTex_ST", or any other name). Never fails; ids are >= 0.
    static int PropertyToID(std::string_view name);
    // The name behind an id; empty for an id never handed out.
    static const std::string& IDToProperty(int id);

    // The ids of the properties the renderer understands.
    static int ColorId();          // "_Color": albedo colour
    static int BaseColorId();      // "_BaseColor": albedo colour, preferred when declared
    static int EmissionColorId();  // "_EmissionColor": added light
    static int MainTexStId();      // "_MainTex_ST": texture tiling (xy) and offset (zw)
};

}  // namespace engine
