#include "editor/layout/emphasis.h"

#include <array>
#include <optional>

namespace editor {
namespace {

struct Marker {
    std::size_t pos;
    int kind;  // 1 italic, 2 bold, 3 both
};

std::vector<Marker> find_markers(const std::vector<std::size_t>& stars) {
    std::vector<Marker> markers;
    for (std::size_t i = 0; i < stars.size();) {
        std::size_t j = i + 1;
        while (j < stars.size() && stars[j] == stars[j - 1] + 1) ++j;
        std::size_t pos = stars[i];
        std::size_t run = j - i;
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
    return markers;
}

}  // namespace

std::vector<StyleRun> emphasis_runs(const std::vector<std::size_t>& stars, std::size_t length) {
    std::vector<StyleRun> runs;
    if (length == 0) return runs;
    if (stars.empty()) {
        runs.push_back({0, length, CharStyle::Normal});
        return runs;
    }
    // Difference arrays of the hidden, italic and bold marks.
    std::vector<int> hidden(length + 1, 0), italic(length + 1, 0), bold(length + 1, 0);
    auto mark = [length](std::vector<int>& marks, std::size_t from, std::size_t to) {
        if (to > length) to = length;
        if (from >= to) return;
        ++marks[from];
        --marks[to];
    };
    std::array<std::optional<std::size_t>, 4> open{};
    for (const Marker& m : find_markers(stars)) {
        auto& opener = open[static_cast<std::size_t>(m.kind)];
        if (!opener) {
            opener = m.pos;
            continue;
        }
        const std::size_t o = *opener;
        const std::size_t kind = static_cast<std::size_t>(m.kind);
        opener.reset();
        if (m.pos <= o + kind) continue;  // an empty pair stays visible
        mark(hidden, o, o + kind);
        mark(hidden, m.pos, m.pos + kind);
        if (m.kind & 1) mark(italic, o + kind, m.pos);
        if (m.kind & 2) mark(bold, o + kind, m.pos);
    }
    int h = 0, it = 0, b = 0;
    for (std::size_t i = 0; i < length; ++i) {
        h += hidden[i];
        it += italic[i];
        b += bold[i];
        const CharStyle style =
            h > 0 ? CharStyle::Hidden : static_cast<CharStyle>((it > 0 ? 2 : 0) + (b > 0 ? 1 : 0));
        if (!runs.empty() && runs.back().style == style)
            runs.back().end = i + 1;
        else
            runs.push_back({i, i + 1, style});
    }
    return runs;
}

}  // namespace editor
