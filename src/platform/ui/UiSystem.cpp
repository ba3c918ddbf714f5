#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ads/OfflineAds.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Touches.h"
#include "platform/render/SpriteSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiRect.h"

namespace gr {

struct UiSystem::OwnSprites {
    bool tried = false;
    SpriteLibrary library;
    std::set<std::string> reported;
};

namespace {

/// One element of a canvas in draw order, with its layout and the groups' effect on it.
struct Element {
    SceneObject* obj;
    UiPlacement place;
    GroupState group;
};

GroupState combine(GroupState s, const SceneObject& o) {
    for (auto* g : o.getComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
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

std::vector<Element> elementsOf(Canvas& c) {
    std::vector<Element> out;
    collect(c.object(), UiPlacement::canvas(), GroupState{}, out);
    return out;
}

template <class T>
T* enabledComponent(const SceneObject& o) {
    for (T* c : o.getComponents<T>())
        if (c->enabled()) return c;
    return nullptr;
}

bool catchesPresses(const SceneObject& o) {
    if (auto* i = enabledComponent<Image>(o); i && i->raycastTarget) return true;
    if (auto* t = enabledComponent<Text>(o); t && t->raycastTarget) return true;
    return enabledComponent<Button>(o) || enabledComponent<Slider>(o) || enabledComponent<HoldButton>(o);
}

PixelRect toPixels(const UiBox& b, const CanvasViewport& vp) {
    Vec2 tl = vp.toWindow({b.x0, b.y1});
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
    if (!host) return nullptr;
    auto* off = dynamic_cast<OfflineAds*>(&host->service());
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

const SpriteLibrary* UiSystem::sprites() {
    if (sprites_) return sprites_;
    if (!ownSprites_) ownSprites_ = std::make_shared<OwnSprites>();
    if (!ownSprites_->tried) {
        ownSprites_->tried = true;
        std::error_code ec;
        auto dir = engine().dataDir() / "sprites";
        std::string err;
        if (std::filesystem::is_directory(dir, ec) && !ownSprites_->library.loadFolder(dir.string(), err))
            engine().trace().error("ui: " + err);
    }
    return &ownSprites_->library;
}

UiHit UiSystem::hitTest(Vec2 windowPx) const {
    UiHit hit;
    if (!Engine::exists()) return hit;
    const Screen& sc = engine().screen();
    const Vec2 p = CanvasViewport::forWindow(sc.width, sc.height).toCanvas(windowPx);
    auto canvases = liveCanvases();
    for (auto c = canvases.rbegin(); c != canvases.rend() && !hit.element; ++c) {
        auto elements = elementsOf(**c);
        for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
            if (!e->group.blocksRaycasts || !e->place.box.contains(p) || !catchesPresses(*e->obj)) continue;
            hit.element = e->obj;
            break;
        }
    }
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
        const Screen& sc = e.screen();
        const Vec2 p = CanvasViewport::forWindow(sc.width, sc.height).toCanvas(pos);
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

    if (in.pointerPressed()) {
        UiHit hit = hitTest(pos);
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
            const Screen& sc = e.screen();
            const Vec2 p = CanvasViewport::forWindow(sc.width, sc.height).toCanvas(pos);
            s->setValue(sliderValueAt(*s, uiBox(s->object()), p.x));
        }
    }
    if (Button* b = pressedButton_.get()) {
        UiHit over = hitTest(pos);
        const bool overIt = over.control == b && over.interactable;
        if (in.pointerReleased()) {
            b->setHeld(false);
            pressedButton_.reset();
            if (overIt) b->click();
        } else {
            b->setHeld(in.pointerHeld() && overIt);
        }
    }
    if (in.pointerReleased()) draggedSlider_.reset();

    updateHoldButtons(e);
}

void UiSystem::updateHoldButtons(Engine& e) {
    std::vector<Vec2> points;
    if (e.input().pointerHeld()) points.push_back(e.input().pointerPosition());
    if (auto* touches = e.findSystem<TouchPoints>())
        for (auto& t : touches->points()) points.push_back(t.position);
    std::vector<Ref<HoldButton>> now;
    for (Vec2 p : points) {
        UiHit hit = hitTest(p);
        auto* h = dynamic_cast<HoldButton*>(hit.control);
        if (!h || !hit.interactable) continue;
        Ref<HoldButton> r(h);
        if (std::find(now.begin(), now.end(), r) == now.end()) now.push_back(r);
    }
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

void UiSystem::draw(UiPainter& painter, int width, int height) {
    if (!Engine::exists()) return;
    const CanvasViewport vp = CanvasViewport::forWindow(width, height);
    if (vp.scale <= 0) return;
    Fonts& fonts = engine().system<Fonts>();
    const SpriteLibrary* lib = sprites();

    auto drawImage = [&](const Image& img, const UiBox& box, Color tint, bool pressed) {
        Color c = times(img.color(), tint);
        if (c.a <= 0) return;
        const PixelRect dst = toPixels(box, vp);
        if (img.sprite().empty()) {
            painter.fillRect(dst, c);
            return;
        }
        const SpriteSheet* sheet = lib ? lib->find(img.sprite()) : nullptr;
        const SpriteFrame* frame = nullptr;
        if (sheet && !sheet->frames.empty()) {
            if (pressed) frame = sheet->frame("pressed");
            if (frame) c = times(img.color(), tint);  // the pressed picture replaces the darker tint
            if (!frame) frame = img.frame().empty() ? &sheet->frames.front() : sheet->frame(img.frame());
        }
        if (!frame) {
            if (ownSprites_ && ownSprites_->reported.insert(img.sprite() + "/" + img.frame()).second)
                engine().trace().error("ui: object '" + img.object().name + "': no sprite '" + img.sprite() +
                                       (img.frame().empty() ? "" : "' frame '" + img.frame()) + "'");
            painter.fillRect(dst, c);
            return;
        }
        const SpriteSlice& sl = sheet->slice;
        if (!sl.any()) {
            painter.drawFrame(*frame, {0, 0, float(frame->w), float(frame->h)}, dst, c);
            return;
        }
        // Nine pieces: corners keep their size, edges stretch along one axis, the middle in both.
        const float k = std::max(0.0f, img.sliceScale) * vp.scale;
        float l = sl.left * k, r = sl.right * k, t = sl.top * k, b = sl.bottom * k;
        const float fx = (l + r) > dst.w && l + r > 0 ? dst.w / (l + r) : 1.0f;
        const float fy = (t + b) > dst.h && t + b > 0 ? dst.h / (t + b) : 1.0f;
        l *= fx, r *= fx, t *= fy, b *= fy;
        const float sx[4] = {0, float(sl.left), float(frame->w - sl.right), float(frame->w)};
        const float sy[4] = {0, float(sl.top), float(frame->h - sl.bottom), float(frame->h)};
        const float dx[4] = {dst.x, dst.x + l, dst.x + dst.w - r, dst.x + dst.w};
        const float dy[4] = {dst.y, dst.y + t, dst.y + dst.h - b, dst.y + dst.h};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                PixelRect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
                PixelRect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
                if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0) painter.drawFrame(*frame, s, d, c);
            }
    };

    auto drawText = [&](const Text& t, const UiPlacement& place, float alpha) {
        if (t.text().empty()) return;
        Color c = withAlpha(t.color, alpha);
        if (c.a <= 0) return;
        const int px = static_cast<int>(std::lround(t.fontSize * place.scale.y * vp.scale));
        if (px < 1) return;
        const int align = t.align == TextAlign::Left ? -1 : t.align == TextAlign::Right ? 1 : 0;
        const TextImage* img = fonts.render(t.font, t.text(), px, align);
        if (!img) return;
        const PixelRect box = toPixels(place.box, vp);
        PixelRect dst{0, 0, float(img->w), float(img->h)};
        dst.x = align < 0 ? box.x : align > 0 ? box.x + box.w - dst.w : box.x + (box.w - dst.w) / 2;
        dst.y = t.verticalAlign == TextVAlign::Top      ? box.y
                : t.verticalAlign == TextVAlign::Bottom ? box.y + box.h - dst.h
                                                        : box.y + (box.h - dst.h) / 2;
        // Whole pixels: glyph images are drawn at their own size, so this keeps them sharp.
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
        painter.drawText(*img, dst, c, fonts.filter(t.font));
    };

    for (Canvas* canvas : liveCanvases()) {
        for (const Element& el : elementsOf(*canvas)) {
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
                painter.fillRect(toPixels({b.x0 + hw / 2, cy - th, b.x1 - hw / 2, cy + th}, vp),
                                 times(s->backgroundColor, st));
                painter.fillRect(toPixels({b.x0 + hw / 2, cy - th, hx, cy + th}, vp), times(s->fillColor, st));
                painter.fillRect(toPixels({hx - hw / 2, b.y0, hx + hw / 2, b.y1}, vp), times(s->handleColor, st));
            }
            if (auto* t = enabledComponent<Text>(o)) drawText(*t, el.place, alpha);
        }
    }

    if (OfflineAds* ad = showingAd(engine())) {
        painter.fillRect({0, 0, float(width), float(height)}, Color{0.05f, 0.05f, 0.08f, 0.96f});
        auto label = [&](const std::string& s, UiBox box, float size) {
            const int px = static_cast<int>(std::lround(size * vp.scale));
            const TextImage* img = px > 0 ? fonts.render("DejaVuSans-Bold", s, px, 0) : nullptr;
            if (!img) return;
            const PixelRect b = toPixels(box, vp);
            painter.drawText(*img, {std::round(b.x + (b.w - img->w) / 2), std::round(b.y + (b.h - img->h) / 2),
                                    float(img->w), float(img->h)},
                             Color::white(), TextureFilter::Linear);
        };
        label("Advertisement", {-1000, 40, 1000, 200}, 110);
        const int secs = static_cast<int>(std::ceil(std::max(0.0f, ad->remaining())));
        label("Your reward is on its way - " + std::to_string(secs) + " s", {-1000, -160, 1000, 0}, 60);
        const UiBox close = adCloseBox();
        painter.fillRect(toPixels(close, vp), Color{0.9f, 0.9f, 0.9f, adClosePressed_ ? 0.6f : 1.0f});
        const TextImage* x = fonts.render("DejaVuSans-Bold", "X", std::max(1, int(std::lround(90 * vp.scale))), 0);
        if (x) {
            const PixelRect b = toPixels(close, vp);
            painter.drawText(*x, {std::round(b.x + (b.w - x->w) / 2), std::round(b.y + (b.h - x->h) / 2),
                                  float(x->w), float(x->h)},
                             Color::black(), TextureFilter::Linear);
        }
    }
}

}  // namespace gr
