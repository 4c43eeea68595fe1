#pragma once

#include <kestrane/cg/runtime/detail/GLState.h>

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

    /// Let the active pass, if there is one, catch up with its parameters.
    void updateValues() {
        if (!frames_.empty())
            updateActivePass();
    }
    void updateTextures();

private:
    struct Frame {
        Pass* pass;
        Program* program;
        GLuint previousProgram;
        std::size_t firstSaved;
    };

    std::size_t depthOf(const Technique& technique) const;
    Program* programInUse() const;
    void applySettings(const Frame& frame);
    void updateActivePass();
    void unwindTo(std::size_t depth);

    std::vector<Frame> frames_;
    std::vector<Setting> saved_;
};

} // namespace kestrane::cg::runtime
