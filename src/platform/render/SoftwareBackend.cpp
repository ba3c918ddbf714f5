#include "platform/render/SoftwareBackend.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/render/Png.h"

namespace gr {

namespace {

// Pixels are 0xAARRGGBB inside (the layout of window surfaces); the RenderBackend interface speaks
// 0xRRGGBBAA.
constexpr uint32_t kWhite = 0xffffffffu;

inline uint32_t fromRgba(uint32_t p) { return p >> 8 | p << 24; }
inline uint32_t toRgba(uint32_t p) { return p << 8 | p >> 24; }
inline uint32_t alphaOf(uint32_t p) { return p >> 24; }

uint32_t toByte(float v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255.0f)); }

uint32_t pack(Color c) { return toByte(c.a) << 24 | toByte(c.r) << 16 | toByte(c.g) << 8 | toByte(c.b); }

// x / 255, rounded, for x in 0 .. 255 * 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Straight-alpha "over" in two lanes at once: alpha and green in one word, red and blue in the
// other, each channel in its own 16 bits. `preAG` and `preRB` are the source's channels already
// times its alpha (and 255 times the alpha in the alpha lane, since alpha = a + dst alpha * (1 - a)),
// `inv` is 255 - alpha. Every lane is rounded as x / 255; exact for alpha 0 and 255 too.
inline uint32_t blendLanes(uint32_t d, uint32_t preAG, uint32_t preRB, uint32_t inv) {
    uint32_t ag = ((d >> 8) & 0x00ff00ffu) * inv + preAG + 0x00800080u;
    uint32_t rb = (d & 0x00ff00ffu) * inv + preRB + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    return ag << 8 | rb;
}

// blendLanes of one colour over a run of pixels. The lanes never carry into each other (every sum
// stays below 65536), so with SSE2 each channel takes a 16-bit lane of its own, eight at a time:
// the same arithmetic, twice the pixels per step of what the vectorizer makes of the 32-bit form.
inline void blendRun(uint32_t* p, size_t n, uint32_t preAG, uint32_t preRB, uint32_t inv) {
    size_t i = 0;
#if defined(__SSE2__)
    // Memory order of a pixel is B, G, R, A: lanes B, G, R, A of two pixels.
    const short b = static_cast<short>(preRB & 0xffff), g = static_cast<short>(preAG & 0xffff);
    const short r = static_cast<short>(preRB >> 16), a = static_cast<short>(preAG >> 16);
    const __m128i pre = _mm_add_epi16(_mm_setr_epi16(b, g, r, a, b, g, r, a), _mm_set1_epi16(0x80));
    const __m128i k = _mm_set1_epi16(static_cast<short>(inv)), zero = _mm_setzero_si128();
    auto lanes = [&](__m128i d) {
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(d, k), pre);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i lo = lanes(_mm_unpacklo_epi8(d, zero)), hi = lanes(_mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) p[i] = blendLanes(p[i], preAG, preRB, inv);
}

// The source terms of blendLanes for colour s with alpha a.
inline uint32_t lanesAG(uint32_t s, uint32_t a) { return 255u * a << 16 | ((s >> 8) & 0xffu) * a; }
inline uint32_t lanesRB(uint32_t s, uint32_t a) { return (s & 0x00ff00ffu) * a; }

// Straight-alpha "over" of colour s onto d.
inline uint32_t blend(uint32_t d, uint32_t s) {
    const uint32_t a = alphaOf(s);
    if (a == 0xff) return s;
    if (a == 0) return d;
    return blendLanes(d, lanesAG(s, a), lanesRB(s, a), 255 - a);
}

// A texel times a tint, channel by channel.
inline uint32_t modulate(uint32_t t, uint32_t tint) {
    return div255((t >> 24) * (tint >> 24)) << 24 | div255(((t >> 16) & 0xff) * ((tint >> 16) & 0xff)) << 16 |
           div255(((t >> 8) & 0xff) * ((tint >> 8) & 0xff)) << 8 | div255((t & 0xff) * (tint & 0xff));
}

// Pixels whose centre lies in [lo, lo + len): the first one and one past the last.
inline void coveredSpan(float lo, float len, int& first, int& end) {
    first = static_cast<int>(std::ceil(lo - 0.5f));
    end = static_cast<int>(std::ceil(lo + len - 0.5f));
}

bool onlyTransparentOrOpaque(const std::vector<uint32_t>& argb) {
    return std::all_of(argb.begin(), argb.end(), [](uint32_t p) { return alphaOf(p) == 0 || alphaOf(p) == 0xff; });
}

}  // namespace

SoftwareBackend::SoftwareBackend(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      own_(static_cast<size_t>(width_) * height_, 0),
      data_(own_.data()),
      stride_(width_),
      clip_{0, 0, width_, height_} {}

SoftwareBackend::~SoftwareBackend() = default;

void SoftwareBackend::resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    own_.assign(static_cast<size_t>(width_) * height_, 0);
    data_ = own_.data();
    stride_ = width_;
    clip_ = {0, 0, width_, height_};
    uniform_ = false;
    clearPending_ = false;
}

void SoftwareBackend::drawInto(uint32_t* pixels, int stride, int width, int height) {
    if (!pixels || width <= 0 || height <= 0 || stride < width) return;
    own_.clear();
    own_.shrink_to_fit();
    data_ = pixels;
    stride_ = stride;
    width_ = width;
    height_ = height;
    clip_ = {0, 0, width_, height_};
    uniform_ = false;
    clearPending_ = false;  // the old image's clear: the new one is whatever its owner put there
}

TextureId SoftwareBackend::createTexture(int w, int h, const uint32_t* rgba, TextureSampling sampling) {
    if (w <= 0 || h <= 0 || !rgba) return 0;
    TextureId id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        textures_.emplace_back();
        id = static_cast<TextureId>(textures_.size());
    }
    Texture& t = textures_[id - 1];
    t.w = w;
    t.h = h;
    t.sampling = sampling;
    t.argb.resize(static_cast<size_t>(w) * h);
    std::transform(rgba, rgba + t.argb.size(), t.argb.begin(), fromRgba);
    t.live = true;
    t.binaryAlpha = onlyTransparentOrOpaque(t.argb);
    t.generation = nextGeneration_++;
    return id;
}

const SoftwareBackend::Texture* SoftwareBackend::texture(TextureId id) const {
    if (id == 0 || id > textures_.size() || !textures_[id - 1].live) return nullptr;
    return &textures_[id - 1];
}

bool SoftwareBackend::updateTexture(TextureId id, const uint32_t* rgba) {
    if (!texture(id) || !rgba) return false;
    Texture& t = textures_[id - 1];
    std::transform(rgba, rgba + t.argb.size(), t.argb.begin(), fromRgba);
    t.binaryAlpha = onlyTransparentOrOpaque(t.argb);
    t.generation = nextGeneration_++;
    return true;
}

void SoftwareBackend::setSampling(TextureId id, TextureSampling sampling) {
    if (texture(id)) textures_[id - 1].sampling = sampling;
}

void SoftwareBackend::destroyTexture(TextureId id) {
    if (!texture(id)) return;
    Texture& t = textures_[id - 1];
    t.live = false;
    t.argb.clear();
    t.argb.shrink_to_fit();
    freeIds_.push_back(id);
}

const SoftwareBackend::Texture& SoftwareBackend::tinted(TextureId id, const Texture& t, uint32_t tint) {
    // Only small pictures: a large one under a changing tint (a fade) would be redone every frame.
    constexpr size_t kMaxTexels = 64 * 64, kEntries = 16;
    if (t.argb.size() > kMaxTexels) return t;
    ++tintUses_;
    for (Tinted& e : tinted_)
        if (e.id == id && e.generation == t.generation && e.tint == tint) {
            e.lastUse = tintUses_;
            return e.texture;
        }
    if (tinted_.size() < kEntries) tinted_.emplace_back();
    Tinted& e = *std::min_element(tinted_.begin(), tinted_.end(),
                                  [](const Tinted& a, const Tinted& b) { return a.lastUse < b.lastUse; });
    e.id = id;
    e.generation = t.generation;
    e.tint = tint;
    e.lastUse = tintUses_;
    e.texture.w = t.w;
    e.texture.h = t.h;
    e.texture.sampling = t.sampling;
    e.texture.live = true;
    e.texture.argb.resize(t.argb.size());
    std::transform(t.argb.begin(), t.argb.end(), e.texture.argb.begin(), [tint](uint32_t p) { return modulate(p, tint); });
    e.texture.binaryAlpha = onlyTransparentOrOpaque(e.texture.argb);
    return e.texture;
}

void SoftwareBackend::clear(Color color) {
    uniformColour_ = pack(color);
    uniform_ = true;
    clearPending_ = true;
}

void SoftwareBackend::settle() {
    if (!clearPending_) return;
    clearPending_ = false;
    for (int y = 0; y < height_; ++y) std::fill(row(y), row(y) + width_, uniformColour_);
}

void SoftwareBackend::applyClip(const RectI* area) {
    const RectI whole{0, 0, width_, height_};
    clip_ = area ? intersect(*area, whole) : whole;
}

void SoftwareBackend::fillRect(const RectF& dst, Color color) {
    if (dst.w <= 0 || dst.h <= 0 || color.a <= 0 || clip_.empty()) return;
    int x0, x1, y0, y1;
    coveredSpan(dst.x, dst.w, x0, x1);
    coveredSpan(dst.y, dst.h, y0, y1);
    x0 = std::max(x0, clip_.x), x1 = std::min(x1, clip_.x + clip_.w);
    y0 = std::max(y0, clip_.y), y1 = std::min(y1, clip_.y + clip_.h);
    if (x1 <= x0 || y1 <= y0) return;
    const uint32_t c = pack(color);
    if (uniform_ && x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) {
        // Over a target of one colour the result is one colour too: blend once (a playfield
        // background over the bars just cleared), and write it when something draws over it.
        uniformColour_ = blend(uniformColour_, c);
        clearPending_ = true;
        return;
    }
    settle();
    uniform_ = false;
    const uint32_t a = alphaOf(c), preAG = lanesAG(c, a), preRB = lanesRB(c, a), inv = 255 - a;
    for (int y = y0; y < y1; ++y) {
        uint32_t* r = row(y);
        if (a == 0xff) std::fill(r + x0, r + x1, c);
        else blendRun(r + x0, static_cast<size_t>(x1 - x0), preAG, preRB, inv);
    }
}

void SoftwareBackend::drawQuad(const QuadDraw& q) {
    const Texture* t = texture(q.texture);
    if (!t || q.dst.w <= 0 || q.dst.h <= 0 || q.tint.a <= 0 || clip_.empty()) return;
    RectI src = q.src.empty() ? RectI{0, 0, t->w, t->h} : intersect(q.src, RectI{0, 0, t->w, t->h});
    if (src.empty()) return;
    const uint32_t tint = pack(q.tint);
    settle();
    uniform_ = false;
    // Smooth sampling of a picture drawn at its own size on whole pixels (text) hits texel centres
    // exactly, so it is the same as nearest.
    const bool oneToOne = q.dst.w == src.w && q.dst.h == src.h && q.dst.x == std::floor(q.dst.x) &&
                          q.dst.y == std::floor(q.dst.y);
    if (std::fmod(q.rotation, 360.0f) == 0 && (t->sampling == TextureSampling::Nearest || oneToOne)) {
        if (tint != kWhite) {
            const Texture& tt = tinted(q.texture, *t, tint);
            if (&tt != t) {
                drawAxisAligned(tt, q, src, kWhite);
                return;
            }
        }
        drawAxisAligned(*t, q, src, tint);
    } else {
        drawGeneral(*t, q, src, tint);
    }
}

// Nearest sampling without a turn: the source column of every covered pixel is worked out once per
// draw; a source row is spread over the covered pixels (and tinted) once, then serves every target
// row it covers (a magnified sprite repeats each row), and only its span between the first and the
// last visible texel is worked. Pictures that are only transparent or opaque pick texel or target
// without blending, a branch-free select the compiler vectorizes.
void SoftwareBackend::drawAxisAligned(const Texture& t, const QuadDraw& q, const RectI& src, uint32_t tint) {
    int x0, x1, y0, y1;
    coveredSpan(q.dst.x, q.dst.w, x0, x1);
    coveredSpan(q.dst.y, q.dst.h, y0, y1);
    const int cx0 = std::max(x0, clip_.x), cx1 = std::min(x1, clip_.x + clip_.w);
    const int cy0 = std::max(y0, clip_.y), cy1 = std::min(y1, clip_.y + clip_.h);
    if (cx1 <= cx0 || cy1 <= cy0) return;
    const float sx = src.w / q.dst.w, sy = src.h / q.dst.h;
    const size_t n = static_cast<size_t>(cx1 - cx0);
    columns_.resize(n);
    row_.resize(n);
    for (int x = cx0; x < cx1; ++x) {
        int c = static_cast<int>(std::floor((x + 0.5f - q.dst.x) * sx));
        c = std::clamp(c, 0, src.w - 1);
        if (q.flipX) c = src.w - 1 - c;
        columns_[static_cast<size_t>(x - cx0)] = src.x + c;
    }
    // A tint that keeps full alpha keeps a transparent-or-opaque picture so.
    const bool select = t.binaryAlpha && alphaOf(tint) == 0xff;
    const int* cols = columns_.data();
    uint32_t* spread = row_.data();
    int spreadRow = -1;
    size_t lo = 0, hi = 0;  // the spread row's visible span: nothing outside it changes the target
    for (int y = cy0; y < cy1; ++y) {
        int r = static_cast<int>(std::floor((y + 0.5f - q.dst.y) * sy));
        r = std::clamp(r, 0, src.h - 1);
        if (q.flipY) r = src.h - 1 - r;
        if (r != spreadRow) {
            const uint32_t* srow = t.argb.data() + static_cast<size_t>(src.y + r) * t.w;
            if (tint == kWhite)
                for (size_t i = 0; i < n; ++i) spread[i] = srow[cols[i]];
            else
                for (size_t i = 0; i < n; ++i) spread[i] = modulate(srow[cols[i]], tint);
            spreadRow = r;
            lo = 0;
            hi = n;
            while (lo < hi && alphaOf(spread[lo]) == 0) ++lo;
            while (hi > lo && alphaOf(spread[hi - 1]) == 0) --hi;
        }
        if (lo >= hi) continue;
        uint32_t* drow = row(y) + cx0;
        if (select) {
            for (size_t i = lo; i < hi; ++i) {
                const uint32_t s = spread[i];
                const uint32_t m = static_cast<uint32_t>(static_cast<int32_t>(s) >> 31);  // opaque: all ones
                drow[i] = (s & m) | (drow[i] & ~m);
            }
        } else {
            for (size_t i = lo; i < hi; ++i) {
                const uint32_t s = spread[i], a = alphaOf(s);
                drow[i] = blendLanes(drow[i], lanesAG(s, a), lanesRB(s, a), 255 - a);
            }
        }
    }
}

// Turned quads and linear sampling: every pixel of the turned quad's bounding box is taken back
// into the quad's own frame and sampled there.
void SoftwareBackend::drawGeneral(const Texture& t, const QuadDraw& q, const RectI& src, uint32_t tint) {
    const float cx = q.dst.x + (q.hasCenter ? q.center.x : q.dst.w * 0.5f);
    const float cy = q.dst.y + (q.hasCenter ? q.center.y : q.dst.h * 0.5f);
    const double rad = static_cast<double>(q.rotation) * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
    // Corners turned clockwise on screen (y down) about the centre; their bounding box.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (float px : {q.dst.x, q.dst.x + q.dst.w})
        for (float py : {q.dst.y, q.dst.y + q.dst.h}) {
            const float dx = px - cx, dy = py - cy;
            const float X = cx + dx * c - dy * s, Y = cy + dx * s + dy * c;
            minX = std::min(minX, X), maxX = std::max(maxX, X);
            minY = std::min(minY, Y), maxY = std::max(maxY, Y);
        }
    int x0, x1, y0, y1;
    coveredSpan(minX, maxX - minX, x0, x1);
    coveredSpan(minY, maxY - minY, y0, y1);
    x0 = std::max(x0, clip_.x), x1 = std::min(x1, clip_.x + clip_.w);
    y0 = std::max(y0, clip_.y), y1 = std::min(y1, clip_.y + clip_.h);
    if (x1 <= x0 || y1 <= y0) return;
    const bool linear = t.sampling == TextureSampling::Linear;
    auto texel = [&](int col, int r) {
        col = std::clamp(col, 0, src.w - 1);
        r = std::clamp(r, 0, src.h - 1);
        return t.argb[static_cast<size_t>(src.y + r) * t.w + src.x + col];
    };
    for (int y = y0; y < y1; ++y) {
        uint32_t* drow = row(y);
        for (int x = x0; x < x1; ++x) {
            // Back into the quad's frame: the inverse turn.
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float lx = cx + dx * c + dy * s - q.dst.x, ly = cy - dx * s + dy * c - q.dst.y;
            if (lx < 0 || ly < 0 || lx >= q.dst.w || ly >= q.dst.h) continue;
            float u = lx / q.dst.w, v = ly / q.dst.h;
            if (q.flipX) u = 1.0f - u;
            if (q.flipY) v = 1.0f - v;
            uint32_t px;
            if (!linear) {
                px = texel(static_cast<int>(std::floor(u * src.w)), static_cast<int>(std::floor(v * src.h)));
            } else {
                // Bilinear between texel centres, weighted by alpha so transparent texels do not darken edges.
                const float fu = u * src.w - 0.5f, fv = v * src.h - 0.5f;
                const int iu = static_cast<int>(std::floor(fu)), iv = static_cast<int>(std::floor(fv));
                const float au = fu - iu, av = fv - iv;
                const uint32_t k[4] = {texel(iu, iv), texel(iu + 1, iv), texel(iu, iv + 1), texel(iu + 1, iv + 1)};
                const float w[4] = {(1 - au) * (1 - av), au * (1 - av), (1 - au) * av, au * av};
                float r = 0, g = 0, b = 0, a = 0;
                for (int i = 0; i < 4; ++i) {
                    const float wa = w[i] * static_cast<float>(alphaOf(k[i]));
                    r += wa * static_cast<float>((k[i] >> 16) & 0xff);
                    g += wa * static_cast<float>((k[i] >> 8) & 0xff);
                    b += wa * static_cast<float>(k[i] & 0xff);
                    a += wa;
                }
                if (a <= 0) continue;
                px = static_cast<uint32_t>(std::lround(a)) << 24 | static_cast<uint32_t>(std::lround(r / a)) << 16 |
                     static_cast<uint32_t>(std::lround(g / a)) << 8 | static_cast<uint32_t>(std::lround(b / a));
            }
            if (alphaOf(px) == 0) continue;
            drow[x] = blend(drow[x], tint == kWhite ? px : modulate(px, tint));
        }
    }
}

bool SoftwareBackend::readPixels(PngImage& out) {
    settle();
    out.w = width_;
    out.h = height_;
    out.rgba.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
        std::transform(row(y), row(y) + width_, out.rgba.begin() + static_cast<std::ptrdiff_t>(y) * width_, toRgba);
    return true;
}

}  // namespace gr
