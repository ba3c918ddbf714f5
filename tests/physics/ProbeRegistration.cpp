/*
 * Registers ContactProbe so that scene JSON can name it as a component type.
 */
#include "PhysicsFixture.h"
#include "platform/data/TypeBuilder.h"

namespace gr::test {
GR_REGISTER(ContactProbe) {}
}  // namespace gr::test
