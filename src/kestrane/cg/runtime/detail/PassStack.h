#pragma once

#include <kestrane/cg/runtime/detail/GLState.h>

#include <algorithm>
#include <utility>

namespace kestrane::cg::runtime {

class Effect;
class Pass;
class Program;
class Technique;

/// The techniques that are being drawn with, one inside the other, and what each has displaced.
///
/// Once its lists have grown to the deepest nesting, it allocates nothing.
class PassStack {
public:
    /// The pass's technique must be valid.
    void set(Pass& pass);

    /// Ends the technique and those inside it. Does nothing if it is not under way.
    void end(const Technique& technique);
    void end(const Effect& effect);

    /// Let the active pass, if there is one, catch up with its parameters, or once the hold ends.
    void updateValues() {
        if (holding_ > 0)
            valuesPending_ = true;
        else if (!frames_.empty())
            updateActivePass();
    }

    /// Holds or releases the updates of values: those asked for meanwhile happen once, on the
    /// last release. Holds nest.
    void holdValues(bool hold) {
        holding_ = hold ? holding_ + 1 : std::max(holding_ - 1, 0);
        if (holding_ == 0 && std::exchange(valuesPending_, false))
            updateValues();
    }
    void updateTextures();

private:
    struct Frame {
        Pass* pass;
        const Pass* after; ///< The pass of the technique that was set just before, if any.
        Program* program;
        GLuint previousProgram;
        std::size_t firstSaved;
    };

    std::size_t depthOf(const Technique& technique) const;
    Program* programInUse() const;
    void applySettings(const Frame& frame);
    void use(Frame& frame, Program* program);
    void updateActivePass();
    void unwindTo(std::size_t depth);

    std::vector<Frame> frames_;
    std::vector<Setting> saved_;
    int holding_ = 0;
    bool valuesPending_ = false;
};

} // namespace kestrane::cg::runtime
