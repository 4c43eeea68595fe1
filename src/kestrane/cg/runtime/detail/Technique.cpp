#include <kestrane/cg/runtime/detail/Technique.h>

#include <kestrane/cg/language/detail/Preprocessor.h>
#include <kestrane/cg/runtime/detail/Context.h>

namespace kestrane::cg::runtime {

namespace {

constexpr auto vertexStage = static_cast<std::size_t>(language::Stage::Vertex);
constexpr auto fragmentStage = static_cast<std::size_t>(language::Stage::Fragment);

const GLState patchSize{{GL_PATCH_VERTICES},
                        [](const Values& v) { glPatchParameteri(GL_PATCH_VERTICES, toInt(v[0])); }};

} // namespace

Pass::Pass(Technique& technique, const language::Pass& source)
    : technique(technique), source(source), name(source.name),
      annotations(makeAnnotations(source.annotations)), programsInSequence_(source.programs) {}

std::string Pass::build(const Pass* previous) {
    std::string error;
    for (const language::StateAssignment& assignment : source.states) {
        const bool known = technique.effect.context.knowsStates;
        const PassState* state = known ? findPassState(assignment.name) : nullptr;
        error += findFault(assignment, state ? &state->syntax : nullptr);
        states_.push_back(state);
        dependencies_.insert(dependencies_.end(), assignment.dependencies.begin(),
                             assignment.dependencies.end());
    }
    program_ = buildProgram(source.programs);
    if (program_)
        error += program_->error();
    if (!error.empty())
        return error;

    if (previous)
        inheritPrograms(*previous);
    if (program_ && program_->writesPointSize())
        programSetsPointSize_ = true;
    else if (previous && previous->programSetsPointSize_)
        programSetsPointSize_ =
            *previous->programSetsPointSize_ && !source.assignsProgram[vertexStage];
    translateStates();
    return {};
}

Program* Pass::program(const Pass* after) const {
    const bool inherits = inheritingProgram_ && after && after->next == this;
    return inherits ? inheritingProgram_.get() : program_.get();
}

bool Pass::updateSettings() {
    const bool changed = std::any_of(dependencies_.begin(), dependencies_.end(), [&](int index) {
        return technique.effect.parameter(index).version() > settingsVersion_;
    });
    if (changed)
        translateStates();
    return changed;
}

std::unique_ptr<Program> Pass::buildProgram(const language::Programs& programs) const {
    if (programs == language::Programs{})
        return nullptr;
    return std::make_unique<Program>(technique.effect, programs,
                                     std::string(language::mainSourceName) + ", technique \"" +
                                         technique.name + "\", pass \"" + name + '"');
}

void Pass::inheritPrograms(const Pass& previous) {
    for (const std::size_t stage : {vertexStage, fragmentStage})
        if (!source.assignsProgram[stage])
            programsInSequence_[stage] = previous.programsInSequence_[stage];
    if (programsInSequence_ == source.programs)
        return;

    // Passes that are set one by one need not fit together.
    inheritingProgram_ = buildProgram(programsInSequence_);
    if (!inheritingProgram_->error().empty()) {
        inheritingProgram_.reset();
        programsInSequence_ = source.programs;
    }
}

void Pass::translateStates() {
    settingsVersion_ = technique.effect.context.clock;
    settings_.clear();
    if (programSetsPointSize_)
        settings_.enable(GL_VERTEX_PROGRAM_POINT_SIZE, *programSetsPointSize_);
    if (program_ && program_->patchVertices() > 0)
        settings_.add(patchSize, {double(program_->patchVertices())});
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const language::StateAssignment& assignment = source.states[i];
        if (const auto values = technique.effect.valuesOf(assignment, states_[i]->syntax))
            states_[i]->translate(*values, assignment.index.value_or(0), settings_);
    }
}

Technique::Technique(Effect& effect, const language::Technique& source)
    : effect(effect), name(source.name), annotations(makeAnnotations(source.annotations)) {
    for (const language::Pass& pass : source.passes)
        append(passes, *this, pass);
}

bool Technique::build() {
    const Pass* previous = nullptr;
    for (auto pass = passes.begin(); pass != passes.end() && error_.empty(); ++pass) {
        error_ = pass->build(previous);
        previous = &*pass;
    }
    isValid_ = error_.empty();
    if (!isValid_)
        effect.context.fail(CG_INVALID_TECHNIQUE_ERROR, error_);
    return isValid_;
}

} // namespace kestrane::cg::runtime
