#pragma once
// The solver plays every run in a fresh fork of a worker. A library function first called inside a
// copy is looked up by the dynamic linker in that copy, and the lookup dies with it: every run pays
// it again (Box2D's calls among its own functions, the C++ library's into libc). Linking with
// -z now binds only the executable's own calls; the libraries follow the environment.

namespace gr::solver {

/// Restarts this process once, with every symbol of every library bound at start (LD_BIND_NOW),
/// unless that is already so. Returns only when no restart happened or it could not be made, and
/// the program then runs as it would have.
void bindEverySymbolAtStart(char** argv);

}  // namespace gr::solver
