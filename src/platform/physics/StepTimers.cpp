// Box2D times the parts of every step for its profile (b2World::GetProfile): a step reads the
// clock a dozen times and more, twice for every time-of-impact query. Nothing here reads that
// profile, and in the level solver's runs those clock reads were the largest single cost of a step
// (about 9 % of a whole run). These definitions take the place of the shared library's own, which
// it calls through its PLT like any other exported function, so the profile reads zero and no
// clock is read. The browser build links Box2D statically, where they would clash: it keeps the
// library's timers.
#if !defined(__EMSCRIPTEN__)
#include <box2d/b2_timer.h>

b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
#endif
