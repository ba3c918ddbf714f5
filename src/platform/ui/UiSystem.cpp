#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ads/OfflineAds.h"
#include "platform/app/HeldPointers.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteSheet.h"
#include "platform/render/WorldView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace gr {

namespace {

/// One element of a canvas in draw order, with its layout and the groups' effect on it.
struct Element {
    SceneObject* obj;
    UiPlacement place;
    GroupState group;
};

GroupState combine(GroupState s, const SceneObject& o) {
    // Walked in place, not through getComponents: this runs for every element of every hit test.
    for (const auto& c : o.components()) {
        const CanvasGroup* g = componentCast<CanvasGroup>(c.get());
        if (!g || !c->alive() || !g->enabled()) continue;
        s.interactable = s.interactable && g->interactable();
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
        s.alpha *= g->alpha();
    }
    return s;
}

void collect(SceneObject& o, const UiPlacement& place, GroupState group, std::vector<Element>& out) {
    group = combine(group, o);
    out.push_back({&o, place, group});
    for (SceneObject* ch : o.children()) {
        // A canvas further down is a tree of its own, drawn and hit on its own turn.
        if (!ch->activeInHierarchy() || ch->destroying() || ch->getComponent<Canvas>()) continue;
        collect(*ch, uiPlaceChild(place, *ch), group, out);
    }
}

std::vector<Element> elementsOf(Canvas& c, const CanvasViewport& vp) {
    std::vector<Element> out;
    collect(c.object(), UiPlacement::canvas(vp), GroupState{}, out);
    return out;
}

template <class T>
T* enabledComponent(const SceneObject& o) {
    for (const auto& c : o.components())
        if (T* t = componentCast<T>(c.get()); t && c->alive() && t->enabled()) return t;
    return nullptr;
}

bool catchesPresses(const SceneObject& o) {
    if (auto* i = enabledComponent<Image>(o); i && i->raycastTarget) return true;
    if (auto* t = enabledComponent<Text>(o); t && t->raycastTarget) return true;
    return enabledComponent<Button>(o) || enabledComponent<Slider>(o) || enabledComponent<HoldButton>(o);
}

/// The topmost element of the tree at `o` that takes a press at `p` (canvas space): the last one
/// in draw order, found by walking the children back to front and each element after its children,
/// the exact reverse of collect's order, without building the list. A group that does not block
/// raycasts leaves its whole subtree out (the blocking flag only ever combines to false).
SceneObject* topmostHit(SceneObject& o, const UiPlacement& place, Vec2 p) {
    if (!combine(GroupState{}, o).blocksRaycasts) return nullptr;
    const auto& children = o.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        SceneObject* ch = *it;
        if (!ch->activeInHierarchy() || ch->destroying() || ch->getComponent<Canvas>()) continue;
        if (SceneObject* hit = topmostHit(*ch, uiPlaceChild(place, *ch), p)) return hit;
    }
    return place.box.contains(p) && catchesPresses(o) ? &o : nullptr;
}

RectF toPixels(const UiBox& b, const CanvasViewport& vp) {
    Vec2 tl = vp.toPixels({b.x0, b.y1});
    return {tl.x, tl.y, b.width() * vp.scale, b.height() * vp.scale};
}

Color withAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

constexpr Color kPressedTint{0.8f, 0.8f, 0.8f, 1};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

// The advertising panel's close control, top right of the reference area.
UiBox adCloseBox() { return {1020, 360, 1160, 500}; }

OfflineAds* showingAd(Engine& e) {
    auto* host = e.findSystem<AdsHost>();
    OfflineAds* off = host ? host->offline() : nullptr;
    return off && off->showing() ? off : nullptr;
}

float sliderHandleWidth(const UiBox& b) { return std::min(b.height(), b.width() * 0.5f); }

float sliderValueAt(const Slider& s, const UiBox& b, float x) {
    const float hw = sliderHandleWidth(b);
    const float span = b.width() - hw;
    const float t = span > 0 ? std::clamp((x - (b.x0 + hw / 2)) / span, 0.0f, 1.0f) : 0.0f;
    return s.minValue() + t * (s.maxValue() - s.minValue());
}

}  // namespace

UiSystem::UiSystem() {
    if (Engine::exists()) overlayId_ = engine().system<RenderSystem>().addOverlay([this](RenderBackend& b) { draw(b); });
}

UiSystem::~UiSystem() {
    // While the engine shuts down the render system may already be out of reach; it never draws again.
    if (Engine::exists())
        if (auto* r = engine().findSystem<RenderSystem>()) r->removeOverlay(overlayId_);
}

void UiSystem::addCanvas(Canvas* c) {
    for (auto& r : canvases_)
        if (r.get() == c) return;
    canvases_.push_back(Ref<Canvas>(c));
}

void UiSystem::removeCanvas(Canvas* c) {
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                    canvases_.end());
}

std::vector<Canvas*> UiSystem::liveCanvases() const {
    std::vector<Canvas*> out;
    for (auto& r : canvases_)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && !c->object().destroying()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

UiHit UiSystem::hitTest(Vec2 screenPx) const {
    UiHit hit;
    if (!Engine::exists()) return hit;
    const CanvasViewport vp = CanvasViewport::forScreen();
    const Vec2 p = vp.toCanvas(screenPx);
    auto canvases = liveCanvases();
    for (auto c = canvases.rbegin(); c != canvases.rend() && !hit.element; ++c)
        hit.element = topmostHit((*c)->object(), UiPlacement::canvas(vp), p);
    if (!hit.element) return hit;
    // The press goes to the nearest enabled control on the element or above it.
    for (SceneObject* o = hit.element; o; o = o->parent()) {
        bool own = true;
        if (auto* b = enabledComponent<Button>(*o)) hit.control = b, own = b->interactable();
        else if (auto* s = enabledComponent<Slider>(*o)) hit.control = s, own = s->interactable();
        else if (auto* h = enabledComponent<HoldButton>(*o)) hit.control = h;
        if (hit.control) {
            hit.interactable = own && groupStateOf(*o).interactable;
            break;
        }
        if (o->getComponent<Canvas>()) break;
    }
    return hit;
}

/// What a press at the primary pointer reaches, worked out once a frame and kept while nothing runs
/// that could move, switch or destroy an element: a button's held look is only a flag, but a click
/// or a slider's new value runs game code, and after either it is worked out again.
class UiSystem::PointerHit {
public:
    PointerHit(const UiSystem& ui, const Input& in) : ui_(ui), in_(in) {}
    const UiHit& get() {
        if (!known_) hit_ = ui_.hitTest(in_.pointerPosition()), known_ = true;
        return hit_;
    }
    void forget() { known_ = false; }

private:
    const UiSystem& ui_;
    const Input& in_;
    UiHit hit_;
    bool known_ = false;
};

void UiSystem::onPointer(Engine& e) {
    Input& in = e.input();
    const Vec2 pos = in.pointerPosition();
    pressOverUi_ = false;

    if (OfflineAds* ad = showingAd(e)) {
        // The panel covers the whole screen: no control below it takes presses.
        if (Button* b = pressedButton_.get()) b->setHeld(false);
        pressedButton_.reset();
        draggedSlider_.reset();
        for (auto& h : heldButtons_)
            if (h) h->setHeld(false);
        heldButtons_.clear();
        const Vec2 p = CanvasViewport::forScreen().toCanvas(pos);
        if (in.pointerPressed()) {
            pressOverUi_ = true;
            adClosePressed_ = adCloseBox().contains(p);
        }
        if (in.pointerReleased()) {
            if (adClosePressed_ && adCloseBox().contains(p)) ad->close();
            adClosePressed_ = false;
        }
        return;
    }
    adClosePressed_ = false;

    PointerHit atPointer(*this, in);
    if (in.pointerPressed()) {
        const UiHit hit = atPointer.get();
        pressOverUi_ = hit.element != nullptr;
        if (Button* old = pressedButton_.get()) old->setHeld(false);
        pressedButton_.reset();
        draggedSlider_.reset();
        if (hit.control && hit.interactable) {
            if (auto* b = dynamic_cast<Button*>(hit.control)) {
                pressedButton_ = Ref<Button>(b);
            } else if (auto* s = dynamic_cast<Slider*>(hit.control)) {
                draggedSlider_ = Ref<Slider>(s);
            }
        }
    }
    if (Slider* s = draggedSlider_.get()) {
        if ((in.pointerHeld() || in.pointerPressed()) && s->isActiveAndEnabled() && s->interactable() &&
            groupStateOf(s->object()).interactable) {
            const Vec2 p = CanvasViewport::forScreen().toCanvas(pos);
            s->setValue(sliderValueAt(*s, uiBox(s->object()), p.x));
            atPointer.forget();
        }
    }
    if (Button* b = pressedButton_.get()) {
        const UiHit& over = atPointer.get();
        const bool overIt = over.control == b && over.interactable;
        if (in.pointerReleased()) {
            b->setHeld(false);
            pressedButton_.reset();
            if (overIt) b->click(), atPointer.forget();
        } else {
            b->setHeld(in.pointerHeld() && overIt);
        }
    }
    if (in.pointerReleased()) draggedSlider_.reset();

    updateHoldButtons(e, atPointer);
}

void UiSystem::updateHoldButtons(Engine& e, PointerHit& primary) {
    const bool primaryHeld = e.input().pointerHeld();
    // Every finger counts, not just the primary one: steering with one thumb while the other rests
    // on another button must work.
    std::vector<Vec2> fingers;
    if (auto* held = e.findSystem<HeldPointers>())
        for (auto& h : held->held()) fingers.push_back(h.position);
    // Nothing held now or before (every frame of a run steered from the keyboard or a replay).
    if (!primaryHeld && fingers.empty() && heldButtons_.empty()) return;
    std::vector<Ref<HoldButton>> now;
    auto hold = [&](const UiHit& hit) {
        auto* h = dynamic_cast<HoldButton*>(hit.control);
        if (!h || !hit.interactable) return;
        Ref<HoldButton> r(h);
        if (std::find(now.begin(), now.end(), r) == now.end()) now.push_back(r);
    };
    if (primaryHeld) hold(primary.get());
    for (Vec2 p : fingers) hold(hitTest(p));
    for (auto& old : heldButtons_)
        if (HoldButton* h = old.get(); h && std::find(now.begin(), now.end(), old) == now.end()) h->setHeld(false);
    for (auto& r : now) r->setHeld(true);
    heldButtons_ = std::move(now);
}

void UiSystem::onSceneUnloading(Scene&) {
    // The scene's controls are about to go; their own disabled hooks give the axis back.
    pressedButton_.reset();
    draggedSlider_.reset();
    heldButtons_.clear();
}

namespace {

// Text images share the backend's keyed texture cache with other users; this tag keeps them apart.
constexpr uint64_t kTextKeyTag = uint64_t(0x5458) << 48;

TextureSampling samplingOf(TextureFilter f) {
    return f == TextureFilter::Point ? TextureSampling::Nearest : TextureSampling::Linear;
}

void drawTextImage(RenderBackend& target, const TextImage& img, const RectF& dst, Color tint, TextureFilter f) {
    TextureId tex = target.keyedTexture(kTextKeyTag | img.id, img.w, img.h, img.rgba.data(), samplingOf(f));
    if (!tex) return;
    QuadDraw q;
    q.texture = tex;
    q.dst = dst;
    q.tint = tint;
    target.drawQuad(q);
}

// A text image placed in `box` (target pixels): horizontally by `align` (-1, 0, 1), vertically by `v`.
RectF placeText(const TextImage& img, const RectF& box, int align, TextVAlign v) {
    RectF dst{0, 0, float(img.w), float(img.h)};
    dst.x = align < 0 ? box.x : align > 0 ? box.x + box.w - dst.w : box.x + (box.w - dst.w) / 2;
    dst.y = v == TextVAlign::Top ? box.y : v == TextVAlign::Bottom ? box.y + box.h - dst.h : box.y + (box.h - dst.h) / 2;
    // Whole pixels: glyph images are drawn at their own size, so this keeps them sharp.
    dst.x = std::round(dst.x);
    dst.y = std::round(dst.y);
    return dst;
}

}  // namespace

void UiSystem::draw(RenderBackend& target) {
    if (!Engine::exists()) return;
    const CanvasViewport vp = CanvasViewport::forTarget(target.width(), target.height());
    if (vp.scale <= 0) return;
    Fonts& fonts = engine().system<Fonts>();
    const SpriteLibrary& lib = spriteLibrary();

    auto drawImage = [&](const Image& img, const UiBox& box, Color tint, bool pressed) {
        Color c = times(img.color(), tint);
        if (c.a <= 0) return;
        const RectF dst = toPixels(box, vp);
        if (img.sprite().empty()) {
            target.fillRect(dst, c);
            return;
        }
        const SpriteSheet* sheet = lib.find(img.sprite());
        const SpriteFrame* frame = nullptr;
        if (sheet && !sheet->frames.empty()) {
            // A sheet with a "pressed" picture shows it instead of the darker tint.
            if (pressed) frame = sheet->frame("pressed");
            if (frame) c = times(img.color(), {1, 1, 1, tint.a});
            else frame = img.frame().empty() ? &sheet->frames.front() : sheet->frame(img.frame());
        }
        if (!frame) {
            if (reportedSprites_.insert(img.sprite() + "/" + img.frame()).second)
                engine().trace().error("ui: object '" + img.object().name + "': no sprite '" + img.sprite() +
                                       (img.frame().empty() ? "'" : "' frame '" + img.frame() + "'"));
            target.fillRect(dst, c);
            return;
        }
        const TextureId tex = target.frameTexture(*frame);
        if (!tex) return;
        auto quad = [&](RectI src, RectF d) {
            QuadDraw q;
            q.texture = tex;
            q.src = src;
            q.dst = d;
            q.tint = c;
            target.drawQuad(q);
        };
        const SpriteSlice& sl = sheet->slice;
        if (!sl.any()) {
            quad({0, 0, frame->w, frame->h}, dst);
            return;
        }
        // Nine pieces: corners keep their size, edges stretch along one axis, the middle in both.
        // Borders shrink together when the box is smaller than the two of them.
        const float k = std::max(0.0f, img.sliceScale) * vp.scale;
        float l = sl.left * k, r = sl.right * k, t = sl.top * k, b = sl.bottom * k;
        const float fx = l + r > dst.w && l + r > 0 ? dst.w / (l + r) : 1.0f;
        const float fy = t + b > dst.h && t + b > 0 ? dst.h / (t + b) : 1.0f;
        l *= fx, r *= fx, t *= fy, b *= fy;
        const int sx[4] = {0, sl.left, frame->w - sl.right, frame->w};
        const int sy[4] = {0, sl.top, frame->h - sl.bottom, frame->h};
        // Piece edges on whole pixels, shared by neighbours, so no seam opens between them.
        const float dx[4] = {std::round(dst.x), std::round(dst.x + l), std::round(dst.x + dst.w - r),
                             std::round(dst.x + dst.w)};
        const float dy[4] = {std::round(dst.y), std::round(dst.y + t), std::round(dst.y + dst.h - b),
                             std::round(dst.y + dst.h)};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                RectI s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
                RectF d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
                if (!s.empty() && d.w > 0 && d.h > 0) quad(s, d);
            }
    };

    auto drawText = [&](const Text& t, const UiPlacement& place, float alpha) {
        if (t.text().empty()) return;
        const Color c = withAlpha(t.color, alpha);
        if (c.a <= 0) return;
        // Rendered at the size it shows, so it stays sharp at every window size.
        const int px = static_cast<int>(std::lround(t.fontSize * place.scale.y * vp.scale));
        if (px < 1) return;
        const int align = t.align == TextAlign::Left ? -1 : t.align == TextAlign::Right ? 1 : 0;
        const TextImage* img = fonts.render(t.font, t.text(), px, align);
        if (!img) return;
        drawTextImage(target, *img, placeText(*img, toPixels(place.box, vp), align, t.verticalAlign), c,
                      fonts.filter(t.font));
    };

    // Canvases stay inside the playfield: an element partly outside the canvas box (the shop's
    // strip while it glides) must not show in the bars of a window wider or taller than it.
    const RectF field = playfieldViewport(target.width(), target.height());
    target.pushClip({static_cast<int>(std::lround(field.x)), static_cast<int>(std::lround(field.y)),
                     static_cast<int>(std::lround(field.w)), static_cast<int>(std::lround(field.h))});
    for (Canvas* canvas : liveCanvases()) {
        for (const Element& el : elementsOf(*canvas, vp)) {
            const SceneObject& o = *el.obj;
            const float alpha = el.group.alpha;
            if (alpha <= 0) continue;
            Color tint{1, 1, 1, alpha};
            bool pressed = false;
            if (auto* b = enabledComponent<Button>(o)) {
                if (!b->interactable() || !el.group.interactable) tint = times(tint, kDisabledTint);
                else if (b->held()) tint = times(tint, kPressedTint), pressed = true;
            }
            if (auto* img = enabledComponent<Image>(o)) drawImage(*img, el.place.box, tint, pressed);
            if (auto* s = enabledComponent<Slider>(o)) {
                Color st{1, 1, 1, alpha};
                if (!s->interactable() || !el.group.interactable) st = times(st, kDisabledTint);
                const UiBox& b = el.place.box;
                const float hw = sliderHandleWidth(b);
                const float cy = (b.y0 + b.y1) / 2, th = b.height() * 0.2f;
                const float hx = b.x0 + hw / 2 + s->normalizedValue() * (b.width() - hw);
                target.fillRect(toPixels({b.x0 + hw / 2, cy - th, b.x1 - hw / 2, cy + th}, vp),
                                times(s->backgroundColor, st));
                target.fillRect(toPixels({b.x0 + hw / 2, cy - th, hx, cy + th}, vp), times(s->fillColor, st));
                target.fillRect(toPixels({hx - hw / 2, b.y0, hx + hw / 2, b.y1}, vp), times(s->handleColor, st));
            }
            if (auto* t = enabledComponent<Text>(o)) drawText(*t, el.place, alpha);
        }
    }
    target.popClip();

    if (OfflineAds* ad = showingAd(engine())) {
        target.fillRect({0, 0, float(target.width()), float(target.height())}, Color{0.05f, 0.05f, 0.08f, 0.96f});
        auto label = [&](const std::string& s, UiBox box, float size, Color c) {
            const int px = static_cast<int>(std::lround(size * vp.scale));
            const TextImage* img = px > 0 ? fonts.render(kDefaultFont, s, px, 0) : nullptr;
            if (img) drawTextImage(target, *img, placeText(*img, toPixels(box, vp), 0, TextVAlign::Middle), c,
                                   TextureFilter::Linear);
        };
        label("Advertisement", {-1000, 40, 1000, 200}, 110, Color::white());
        const int secs = static_cast<int>(std::ceil(std::max(0.0f, ad->remaining())));
        label("Your reward is on its way: " + std::to_string(secs) + " s", {-1000, -160, 1000, 0}, 60,
              Color::white());
        const UiBox close = adCloseBox();
        target.fillRect(toPixels(close, vp), Color{0.9f, 0.9f, 0.9f, adClosePressed_ ? 0.6f : 1.0f});
        label("X", close, 90, Color::black());
    }
}

}  // namespace gr
