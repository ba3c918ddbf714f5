// One physics step: follow code-moved objects, step Box2D, write poses back, deliver contacts.
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Tilemap.h"

namespace gr {

using physics_detail::angleGap;
using physics_detail::colliderOf;
using physics_detail::placementMoved;
using physics_detail::Pose;
using physics_detail::poseOf;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Reading a rotation back from a quaternion is not bit-exact; smaller differences are not a turn.
constexpr float kAngleTolerance = 1e-5f;

/// Moves `body` to `pose` when it is elsewhere; the small drift of a read-back angle is ignored.
void follow(b2Body* body, const Pose& pose) {
    float angle = body->GetAngle();
    bool turned = angleGap(angle, pose.angle) > kAngleTolerance;
    if (body->GetPosition() == pose.p && !turned) return;
    body->SetTransform(pose.p, turned ? pose.angle : angle);
}

}  // namespace

void PhysicsWorld::Impl::step(float dt) {
    syncBeforeStep();
    world.Step(dt, kVelocityIterations, kPositionIterations);
    writeBack();
    dispatch();
}

void PhysicsWorld::Impl::syncBeforeStep() {
    // Transforms are reached through their objects here: this runs before every step and query.
    for (Rigidbody2D* b : bodies) {
        const Transform& t = b->object().transform();
        uint64_t v = t.version();
        int layer = b->object().layer;
        if (v != b->syncedVersion_ || layer != b->layer_) {
            // Code moved the object (or a parent) since the last step: the body goes there.
            b->syncedVersion_ = v;
            b->layer_ = layer;
            Pose p = poseOf(t, b->poseAngle_);
            follow(b->body_, p);
            b->writtenAngle_ = b->body_->GetAngle();
            if (b->type_ == BodyType::Dynamic) b->body_->SetAwake(true);
            // The colliders on the body's own object: a new scale or layer reaches them here.
            for (b2Body* host : {b->body_, b->sensorBody_})
                for (b2Fixture* f = host ? host->GetFixtureList() : nullptr; f;) {
                    Collider2D* c = colliderOf(f);
                    f = f->GetNext();
                    while (f && colliderOf(f) == c) f = f->GetNext();  // a collider's pieces sit together
                    if (c && c->followsBody_) checkCollider(*c, p);
                }
        }
        if (b2Body* s = b->sensorBody_) {
            // The triggers' helper integrates exactly like the body, so this rarely moves it.
            if (s->GetPosition() != b->body_->GetPosition() || s->GetAngle() != b->body_->GetAngle())
                s->SetTransform(b->body_->GetPosition(), b->body_->GetAngle());
            s->SetLinearVelocity(b->body_->GetLinearVelocity());
            s->SetAngularVelocity(b->body_->GetAngularVelocity());
        }
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
        Collider2D* c = colliders[i];
        if (c->followsBody_) continue;
        const SceneObject& o = c->object();
        const Transform& t = o.transform();
        if (t.version() == c->syncedVersion_ && o.layer == c->layer_) continue;
        Pose host = c->body_ ? poseOf(c->body_->object().transform(), c->body_->poseAngle_) : poseOf(t, c->poseAngle_);
        if (c->ownsHost_) follow(c->host_, host);
        checkCollider(*c, host);
    }
    for (TilemapCollider2D* tm : tilemaps) {
        // The map it was built from, or the one now on its object if that is gone.
        const Tilemap* map = tm->builtFrom_.get();
        if (!map) map = tm->tilemap();
        if (map && map->version() != tm->builtMapVersion_) {
            destroyFixtures(*tm);
            makeFixtures(*tm);
        }
    }
}

void PhysicsWorld::Impl::checkCollider(Collider2D& c, const Pose& host) {
    const Transform& t = c.object().transform();
    c.syncedVersion_ = t.version();
    int layer = c.object().layer;
    if (layer != c.layer_ && layer >= 0 && layer < 32) {
        c.layer_ = layer;
        for (b2Fixture* f : c.fixtures_) f->Refilter();
    }
    if (c.fixtures_.empty() || placementMoved(t, host, c.placement_)) reshape(c);
}

void PhysicsWorld::Impl::writeBack() {
    for (Rigidbody2D* b : bodies) {
        if (b->type_ == BodyType::Static) continue;
        b2Body* body = b->body_;
        if (!body->IsAwake()) continue;
        const b2Vec2& p = body->GetPosition();
        Transform& t = b->object().transform();
        if (!t.parent()) {
            Vec3 lp = t.localPosition();
            if (lp.x != p.x || lp.y != p.y) t.setLocalPosition({p.x, p.y, lp.z});
        } else {
            Vec3 wp = t.position();
            if (wp.x != p.x || wp.y != p.y) t.setPosition({p.x, p.y, wp.z});
        }
        float a = body->GetAngle();
        if (a != b->writtenAngle_) {
            // A turn about z only: one sine and cosine of the half angle.
            t.setRotation(Quat(0, 0, std::sin(a * 0.5f), std::cos(a * 0.5f)));
            b->writtenAngle_ = a;
        }
        // What we just wrote is not a move by code: the body and its colliders stay as they are.
        b->syncedVersion_ = t.version();
        for (b2Body* host : {body, b->sensorBody_}) {
            if (!host) continue;
            for (b2Fixture* f = host->GetFixtureList(); f; f = f->GetNext())
                if (Collider2D* c = colliderOf(f); c && !c->followsBody_) c->syncedVersion_ = c->object().transform().version();
        }
    }
}

}  // namespace gr
