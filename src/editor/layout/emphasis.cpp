/*
 * Turns the star offsets of a line into style runs that cover it without gaps. Adjacent stars are
 * first grouped into markers, then markers of the same kind are paired in order, and a pair adds
 * edges that raise and lower the hidden, italic and bold counts. A sweep over the sorted edges
 * reads those counts and writes the runs, joining neighbours of equal style.
 */
#include "editor/layout/emphasis.h"

#include <algorithm>
#include <array>
#include <optional>

namespace editor {
namespace {

struct Marker {
    std::size_t pos;
    int kind;  // 1 italic, 2 bold, 3 both
};

// Fills `markers` (emptied first).
void find_markers(const std::vector<std::size_t>& stars, std::vector<Marker>& markers) {
    markers.clear();
    for (std::size_t i = 0; i < stars.size();) {
        std::size_t j = i + 1;
        while (j < stars.size() && stars[j] == stars[j - 1] + 1) ++j;
        std::size_t pos = stars[i];
        std::size_t run = j - i;
        // Three stars make one marker for both styles. Other runs are split, the odd star first: 5
        // stars at offset 0 give italic at 0 and bold at 1 and 3.
        if (run == 3) {
            markers.push_back({pos, 3});
        } else {
            if (run % 2 == 1) {
                markers.push_back({pos, 1});
                ++pos;
                --run;
            }
            for (std::size_t k = 0; k < run / 2; ++k) markers.push_back({pos + 2 * k, 2});
        }
        i = j;
    }
}

// A change of the hidden, italic or bold counts at a character offset.
struct Edge {
    std::size_t pos;
    int hidden, italic, bold;
};

}  // namespace

std::vector<StyleRun> emphasis_runs(const std::vector<std::size_t>& stars, std::size_t length) {
    std::vector<StyleRun> runs;
    emphasis_runs(stars, length, runs);
    return runs;
}

void emphasis_runs(const std::vector<std::size_t>& stars, std::size_t length, std::vector<StyleRun>& runs) {
    runs.clear();
    if (length == 0) return;
    // Scratch kept per thread: layout calls this for every line with a "*".
    thread_local std::vector<Marker> markers;
    thread_local std::vector<Edge> edges;
    edges.clear();
    find_markers(stars, markers);
    auto mark = [&](std::size_t from, std::size_t to, int h, int i, int b) {
        to = std::min(to, length);
        if (from >= to) return;
        edges.push_back({from, h, i, b});
        edges.push_back({to, -h, -i, -b});
    };
    // Indexed by kind, so slot 0 stays unused. A marker closes an opener of its own kind only; one
    // left open adds no edges and its stars stay visible.
    std::array<std::optional<std::size_t>, 4> open{};
    for (const Marker& m : markers) {
        auto& opener = open[static_cast<std::size_t>(m.kind)];
        if (!opener) {
            opener = m.pos;
            continue;
        }
        const std::size_t o = *opener;
        const std::size_t kind = static_cast<std::size_t>(m.kind);
        opener.reset();
        if (m.pos <= o + kind) continue;  // an empty pair stays visible
        mark(o, o + kind, 1, 0, 0);
        mark(m.pos, m.pos + kind, 1, 0, 0);
        mark(o + kind, m.pos, 0, m.kind & 1, (m.kind & 2) >> 1);
    }
    // Edges at one offset may come in any order, because the sweep applies them all before it
    // writes the next run.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.pos < b.pos; });
    int h = 0, it = 0, b = 0;
    std::size_t at = 0;
    auto style_now = [&] {
        // The sum is cast to the enum, so this needs the value 1 for bold, 2 for italic and 3 for
        // both.
        return h > 0 ? CharStyle::Hidden : static_cast<CharStyle>((it > 0 ? 2 : 0) + (b > 0 ? 1 : 0));
    };
    auto add = [&](std::size_t to) {
        if (to <= at) return;
        const CharStyle style = style_now();
        if (!runs.empty() && runs.back().style == style)
            runs.back().end = to;
        else
            runs.push_back({at, to, style});
        at = to;
    };
    for (std::size_t e = 0; e < edges.size();) {
        // For "*ab*" the sweep gives Hidden [0, 1), italic [1, 3) and Hidden [3, 4).
        add(edges[e].pos);
        const std::size_t pos = edges[e].pos;
        for (; e < edges.size() && edges[e].pos == pos; ++e) {
            h += edges[e].hidden;
            it += edges[e].italic;
            b += edges[e].bold;
        }
    }
    add(length);
}

}  // namespace editor
