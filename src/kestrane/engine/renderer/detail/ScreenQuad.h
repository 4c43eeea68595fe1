#pragma once

namespace kestrane::engine::renderer::detail {

/// A rectangle in device coordinates. Its texture coordinates run from 0 at `left` and `bottom` to
/// 1 at `right` and `top`.
struct ScreenQuad {
    float left = -1;
    float right = 1;
    float bottom = -1;
    float top = 1;
    float depth = 0;

    /// Draws it with the current state, whatever the matrices are.
    void draw() const;

    /// Fills it with a 2D texture as it is. GL's state and the depth buffer stay as they were.
    void show(unsigned texture) const;
};

} // namespace kestrane::engine::renderer::detail
