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

    Values read() const;
    void write(const Values& values) const;

    bool operator==(const GLState& other) const {
        return queries[0] == other.queries[0] && unit == other.unit;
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
