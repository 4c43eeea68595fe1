#include <kestrane/cg/runtime/detail/PassStack.h>

#include <kestrane/cg/runtime/detail/Technique.h>

namespace kestrane::cg::runtime {

void PassStack::set(Pass& pass) {
    const std::size_t depth = depthOf(pass.technique);
    if (depth == frames_.size())
        frames_.push_back({nullptr, nullptr, nullptr, currentProgram(), saved_.size()});
    else
        unwindTo(depth + 1);

    Frame& frame = frames_.back();
    frame.after = frame.pass;
    frame.pass = &pass;
    pass.updateSettings();
    applySettings(frame);
    use(frame, pass.program(frame.after));
}

void PassStack::use(Frame& frame, Program* program) {
    if (frame.program && frame.program != program)
        frame.program->releaseSamplers();
    frame.program = program;
    if (program)
        program->use();
    else
        glUseProgram(0);
}

void PassStack::end(const Technique& technique) {
    unwindTo(depthOf(technique));
}

void PassStack::end(const Effect& effect) {
    const auto first = std::find_if(frames_.begin(), frames_.end(), [&](const Frame& frame) {
        return &frame.pass->technique.effect == &effect;
    });
    unwindTo(first - frames_.begin());
}

void PassStack::updateTextures() {
    // States such as Texture2D[0] follow the textures of their samplers.
    if (!frames_.empty() && frames_.back().pass->updateSettings())
        applySettings(frames_.back());
    if (Program* program = programInUse())
        program->use();
}

std::size_t PassStack::depthOf(const Technique& technique) const {
    std::size_t depth = 0;
    while (depth < frames_.size() && &frames_[depth].pass->technique != &technique)
        ++depth;
    return depth;
}

Program* PassStack::programInUse() const {
    Program* program = frames_.empty() ? nullptr : frames_.back().program;
    return program && program->isInUse() ? program : nullptr;
}

void PassStack::applySettings(const Frame& frame) {
    // A pass names each state once, so only the passes before it can have saved one already.
    const std::size_t endOfEarlier = saved_.size();
    for (const Setting& setting : frame.pass->settings()) {
        const Values present = setting.state.read();
        if (std::none_of(saved_.begin() + frame.firstSaved, saved_.begin() + endOfEarlier,
                         [&](const Setting& saved) { return saved.state == setting.state; }))
            saved_.push_back({setting.state, present});
        if (const Values wanted = overlaid(setting.values, present); wanted != present)
            setting.state.write(wanted);
    }
}

void PassStack::updateActivePass() {
    Frame& frame = frames_.back();
    if (frame.pass->updateSettings())
        applySettings(frame);
    // The program that an expression chooses follows its parameters, as the states do.
    if (frame.pass->choosesProgram()) {
        if (Program* const chosen = frame.pass->program(frame.after); chosen != frame.program)
            return use(frame, chosen);
    }
    if (frame.program)
        frame.program->uploadUniforms();
}

void PassStack::unwindTo(std::size_t depth) {
    if (depth >= frames_.size())
        return;
    const Frame outermost = frames_[depth];
    for (std::size_t i = depth; i < frames_.size(); ++i)
        if (frames_[i].program)
            frames_[i].program->releaseSamplers();
    frames_.resize(depth);
    for (; saved_.size() > outermost.firstSaved; saved_.pop_back())
        saved_.back().state.restore(saved_.back().values);
    glUseProgram(outermost.previousProgram);

    // The pass that is active again has lost its textures, and missed any change of a value.
    updateTextures();
    updateValues();
}

} // namespace kestrane::cg::runtime
