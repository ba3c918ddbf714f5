/*
 * Switches "GravAnimBool" on at the begin and off at the end of a trigger contact with an object
 * tagged "Player". Other contacts, or an empty `gravAnimation`, change nothing.
 */
#include "objects/GravAnimScr.h"

#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER(GravAnimScr) { t.field("gravAnimation", &GravAnimScr::gravAnimation); }

namespace {
bool counted(const Contact& c) { return c.other && (c.other->tag == "Player"); }
}  // namespace

void GravAnimScr::onTriggerBegin(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = gravAnimation.get()) anim->setBool("GravAnimBool", true);
}

void GravAnimScr::onTriggerEnd(const Contact& c) {
    if (!counted(c)) return;
    if (Animator* anim = gravAnimation.get()) anim->setBool("GravAnimBool", false);
}

}  // namespace gr
