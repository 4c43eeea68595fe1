#pragma once

#include <kestrane/cg/runtime/detail/StateSyntax.h>

namespace kestrane::cg::runtime {

/// A piece of GL's state that one call sets, such as the four factors of blending.
struct GLState {
    /// What to ask GL for each component. One query may answer for those after it as well.
    std::array<GLenum, 4> queries{};

    /// Null for a capability, which is switched on and off.
    void (*set)(const Values&) = nullptr;

    /// The texture unit, for a state that each unit has.
    std::optional<int> unit{};

    /// Reads a state that glGet does not answer for. The queries then only tell states apart.
    void (*get)(Values&) = nullptr;

    /// Puts back what read() gave, where `set` would not: GL takes positions and planes in the
    /// coordinates of the present model-view matrix, and gives them back in the eye's.
    void (*putBack)(const Values&) = nullptr;

    Values read() const;
    void write(const Values& values) const;
    void restore(const Values& values) const;

    bool operator==(const GLState& other) const {
        return queries == other.queries && unit == other.unit;
    }
};

struct Setting {
    GLState state;
    Values values;
};

/// `values`, with those of `others` where it has `keep`.
Values overlaid(const Values& values, const Values& others);

/// What a pass does to GL's state, with each piece named once.
class Settings {
public:
    /// What is added later wins.
    void add(const GLState& state, const Values& values);
    void enable(GLenum capability, bool enabled) { add({{capability}}, {double(enabled)}); }
    void clear() { settings_.clear(); }

    auto begin() const { return settings_.begin(); }
    auto end() const { return settings_.end(); }

private:
    std::vector<Setting> settings_;
};

} // namespace kestrane::cg::runtime
