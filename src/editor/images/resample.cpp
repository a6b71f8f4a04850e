/*
 * Scales RGBA pixels by weighted averages, first over rows and then over columns. taps_for works
 * out, once per axis, which source pixels feed each output pixel and with what weights.
 * resample_triangle blends the source rows for one output row into a float buffer, then blends
 * that buffer's columns into bytes. Values stay in float between the two passes, so rounding
 * happens once, in to_byte.
 */
#include "editor/images/resample.h"

#include <algorithm>
#include <cmath>

namespace editor {
namespace {

// weights[k] belongs to source index left + k; taps_for keeps these indices inside the axis.
struct Taps {
    std::size_t left = 0;
    std::vector<float> weights;
};

// The source pixels and weights of every output pixel along one axis.
std::vector<Taps> taps_for(std::uint32_t in, std::uint32_t out) {
    std::vector<Taps> all(out);
    const float ratio = static_cast<float>(in) / static_cast<float>(out);
    // When enlarging, the width stays 1, which interpolates between neighbours; when shrinking, it
    // grows so that no source pixel is passed over.
    const float sratio = std::max(ratio, 1.0f);
    const float support = sratio;  // the triangle's support of 1, widened
    for (std::uint32_t o = 0; o < out; ++o) {
        const float centre = (static_cast<float>(o) + 0.5f) * ratio;
        // The two clamps leave at least one tap and no index outside 0 to in - 1.
        const auto left = static_cast<std::int64_t>(
            std::clamp<double>(std::floor(centre - support), 0.0, static_cast<double>(in) - 1.0));
        const auto right = static_cast<std::int64_t>(
            std::clamp<double>(std::ceil(centre + support), static_cast<double>(left) + 1.0, in));
        Taps& t = all[o];
        t.left = static_cast<std::size_t>(left);
        float sum = 0;
        for (std::int64_t i = left; i < right; ++i) {
            const float d = std::fabs((static_cast<float>(i) - (centre - 0.5f)) / sratio);
            const float w = d < 1.0f ? 1.0f - d : 0.0f;
            t.weights.push_back(w);
            sum += w;
        }
        // Border pixels lose part of their triangle, so the sum is not constant. From 4 to 2
        // pixels, output 0 has centre 1 and raw weights 0.75, 0.75 and 0.25, which become 3/7, 3/7
        // and 1/7.
        if (sum > 0)
            for (float& w : t.weights) w /= sum;
    }
    return all;
}

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

}  // namespace

std::vector<std::uint8_t> resample_triangle(std::span<const std::uint8_t> rgba, std::uint32_t src_w,
                                            std::uint32_t src_h, std::uint32_t dst_w, std::uint32_t dst_h) {
    const std::uint64_t src_bytes = std::uint64_t{src_w} * src_h * 4;
    if (src_w == 0 || src_h == 0 || dst_w == 0 || dst_h == 0 || rgba.size() != src_bytes) return {};

    // One output row at a time: the weighted source rows summed into `row`,
    // then the columns; memory stays at one source row of floats.
    const std::vector<Taps> rows = taps_for(src_h, dst_h);
    const std::vector<Taps> cols = taps_for(src_w, dst_w);
    std::vector<float> row(std::size_t{src_w} * 4);
    std::vector<std::uint8_t> result(std::size_t{dst_w} * dst_h * 4);
    for (std::uint32_t y = 0; y < dst_h; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        const Taps& t = rows[y];
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
            const float w = t.weights[k];
            // Saves a pass over a whole source row that would add nothing.
            if (w == 0.0f) continue;
            const std::uint8_t* in = &rgba[(t.left + k) * src_w * 4];
            for (std::size_t i = 0; i < row.size(); ++i) row[i] += w * in[i];
        }
        std::uint8_t* out = &result[std::size_t{y} * dst_w * 4];
        for (std::uint32_t x = 0; x < dst_w; ++x) {
            const Taps& c = cols[x];
            float acc[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < c.weights.size(); ++k) {
                const float* p = &row[(c.left + k) * 4];
                for (int ch = 0; ch < 4; ++ch) acc[ch] += c.weights[k] * p[ch];
            }
            for (int ch = 0; ch < 4; ++ch) out[x * 4 + ch] = to_byte(acc[ch]);
        }
    }
    return result;
}

}  // namespace editor
