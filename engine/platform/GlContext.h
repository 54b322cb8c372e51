#pragma once
// Whether a GL context is current on this thread. Renderers ask before they
// create or delete GL objects: headless runs have none, and objects of a
// context already gone must not be deleted. The platform backend answers.

namespace engine {

class GlContext {
public:
    static bool IsCurrent();
};

}  // namespace engine
