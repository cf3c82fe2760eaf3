/*
 * Breaks text into lines and measures them with one reference font, whose widths scale linearly to
 * the wanted size. Layout splits at newlines and hands each paragraph to Breaker, which wraps
 * words and appends lines to the result; height, width and the fit flag follow from those lines.
 * BestFit repeats Layout in a binary search over whole sizes.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/render/FontAtlas.h"

namespace rl {

namespace {

constexpr float kSlack = 0.01f;  // canvas units of rounding allowed when testing a fit

// Holds a reference to the caller's result, so it must not outlive it.
struct Breaker {
    float fontSize;
    float maxWidth;
    bool wrap;
    TextLayoutResult& out;

    void Push(const std::string& line) {
        float w = TextLayout::Measure(line, fontSize);
        out.lines.push_back({line, w});
    }
    // Cuts a word wider than the box between characters.
    std::string SplitLongWord(const std::string& word) {
        std::string piece;
        for (size_t i = 0; i < word.size();) {
            size_t e = TextLayout::NextCharEnd(word, i);
            std::string next = piece + word.substr(i, e - i);
            // A single character wider than the box still gets a line of its own, so no empty
            // piece is pushed.
            if (!piece.empty() && TextLayout::Measure(next, fontSize) > maxWidth + kSlack) {
                Push(piece);
                piece = word.substr(i, e - i);
            } else {
                piece = next;
            }
            i = e;
        }
        // The last piece is returned, not pushed, so the following words can continue on its line.
        return piece;
    }
    void Paragraph(const std::string& p) {
        if (!wrap) {
            Push(p);
            return;
        }
        std::string line;
        size_t i = 0;
        bool any = false;
        // The <= lets an empty paragraph run once and produce an empty line, and keeps a trailing
        // space as a last empty word.
        while (i <= p.size()) {
            size_t sp = p.find(' ', i);
            if (sp == std::string::npos) sp = p.size();
            std::string word = p.substr(i, sp - i);
            // Repeated spaces give empty words, and joining with a space restores them. The any
            // flag, not an empty line, marks the first word, so leading spaces survive too.
            std::string candidate = any ? line + " " + word : word;
            if (TextLayout::Measure(candidate, fontSize) <= maxWidth + kSlack) {
                line = candidate;
            } else {
                if (any) Push(line);
                line = TextLayout::Measure(word, fontSize) > maxWidth + kSlack ? SplitLongWord(word) : word;
            }
            any = true;
            i = sp + 1;
        }
        Push(line);
    }
};

}  // namespace

const FontAtlas* TextLayout::Reference() {
    // Fetched on the first call and held until the program ends, which keeps the raw pointer
    // returned here valid.
    static std::shared_ptr<FontAtlas> font = FontAtlas::Default(ReferenceSize());
    return font.get();
}

float TextLayout::Measure(const std::string& text, float fontSize) {
    const FontAtlas* f = Reference();
    return f ? f->MeasureWidth(text) * fontSize / f->PixelHeight() : 0;
}

TextLayoutResult TextLayout::Layout(const std::string& text, float fontSize, Vector2 box, bool wrap, float lineSpacing) {
    TextLayoutResult r;
    r.fontSize = fontSize;
    const FontAtlas* f = Reference();
    if (!f || fontSize <= 0) {
        // Without a font or a positive size there are no lines, and only empty text counts as
        // fitting.
        r.fits = text.empty();
        return r;
    }
    float k = fontSize / f->PixelHeight();
    r.ascent = f->Ascent() * k;
    float natural = f->LineHeight() * k;
    r.lineHeight = natural * lineSpacing;
    Breaker b{fontSize, std::max(0.0f, box.x), wrap, r};
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        b.Paragraph(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // Spacing applies between lines only: two lines of natural height 20 at spacing 1.5 take 30 +
    // 20 = 50.
    r.height = r.lines.empty() ? 0 : r.lineHeight * float(r.lines.size() - 1) + natural;
    for (auto& l : r.lines) r.width = std::max(r.width, l.width);
    r.fits = r.width <= box.x + kSlack && r.height <= box.y + kSlack;
    return r;
}

int TextLayout::BestFit(const std::string& text, Vector2 box, bool wrap, float lineSpacing, int minSize, int maxSize) {
    minSize = std::max(1, minSize);
    maxSize = std::max(minSize, maxSize);
    // Text too large even at the smallest size gets that size anyway and overflows.
    if (!Layout(text, float(minSize), box, wrap, lineSpacing).fits) return minSize;
    int lo = minSize, hi = maxSize;  // lo always fits
    while (lo < hi) {
        // Rounds up so the loop ends: with lo 10 and hi 11, rounding down would try 10 again and
        // again.
        int mid = (lo + hi + 1) / 2;
        if (Layout(text, float(mid), box, wrap, lineSpacing).fits) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

size_t TextLayout::NextCharEnd(const std::string& s, size_t i) {
    // Steps at least one byte, then over UTF-8 continuation bytes (10xxxxxx), so callers' loops
    // advance and a two-byte character stays whole.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

}  // namespace rl
