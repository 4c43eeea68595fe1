#include <kestrane/cg/runtime/detail/Technique.h>

#include <kestrane/cg/language/detail/Preprocessor.h>
#include <kestrane/cg/runtime/detail/Context.h>

namespace kestrane::cg::runtime {

namespace {

constexpr auto vertexStage = static_cast<std::size_t>(language::Stage::Vertex);
constexpr auto fragmentStage = static_cast<std::size_t>(language::Stage::Fragment);

const GLState patchSize{{GL_PATCH_VERTICES},
                        [](const Values& v) { glPatchParameteri(GL_PATCH_VERTICES, toInt(v[0])); }};

/// Far more than effects choose among, and few enough to link them all when validating.
constexpr std::size_t mostCombinations = 64;

/// Of the index that chooses a program.
const StateSyntax& indexSyntax() {
    static const StateSyntax syntax{{"Program"}, {Enumerants{}}};
    return syntax;
}

/// The value of a state such as Texture2D[0] is a sampler or a texture parameter.
std::string textureFault(const language::StateAssignment& assignment, const StateSyntax& syntax,
                         const TextureSource& source) {
    if (!assignment.error.empty())
        return assignment.error;
    const int index = assignment.index.value_or(0);
    const char* const fault = index < 0 || index >= syntax.indexCount ? "has no such index"
                              : !source.isUsable() ? "takes a sampler or a texture"
                                                   : nullptr;
    return fault ? assignment.place + " : error: the state \"" + assignment.name + "\" " + fault +
                       '\n'
                 : "";
}

} // namespace

Pass::Pass(Technique& technique, const language::Pass& source)
    : technique(technique), source(source), name(source.name),
      annotations(makeAnnotations(source.annotations)), programsInSequence_(source.programs) {}

std::string Pass::build(const Pass* previous) {
    previous_ = previous;
    std::string error;
    for (const language::StateAssignment& assignment : source.states) {
        const bool known = technique.effect.context.knowsStates;
        const PassState* state = known ? findPassState(assignment.name) : nullptr;
        states_.push_back(state);
        textures_.emplace_back();
        if (state && state->takesTexture) {
            error += textureFault(assignment, state->syntax,
                                  textures_.back().emplace(technique.effect, assignment));
            continue;
        }
        error += findFault(assignment, state ? &state->syntax : nullptr);
        dependencies_.insert(dependencies_.end(), assignment.dependencies.begin(),
                             assignment.dependencies.end());
    }
    program_ = buildProgram(source.programs);
    if (program_)
        error += program_->error();
    if (error.empty())
        error += buildChoices();
    if (!error.empty())
        return error;

    // As GL keeps what is bound, a pass that assigns no program draws with all of the last one's.
    const bool assignsAny = std::any_of(source.assignsProgram.begin(), source.assignsProgram.end(),
                                        [](bool assigns) { return assigns; });
    if (previous && !assignsAny && source.choices.empty()) {
        continues_ = previous;
        if (previous->source.choices.empty())
            programsInSequence_ = previous->programsInSequence_;
    } else if (previous) {
        inheritPrograms(*previous);
    }
    if (program_ && program_->writesPointSize())
        programSetsPointSize_ = true;
    else if (previous && previous->programSetsPointSize_)
        programSetsPointSize_ =
            *previous->programSetsPointSize_ && !source.assignsProgram[vertexStage];
    translateStates();
    return {};
}

Program* Pass::program(const Pass* after) const {
    if (!chosen_.empty()) {
        const std::size_t combination = chosenCombination();
        return combination == 0 ? program_.get() : chosen_[combination - 1].get();
    }
    if (!after || after->next != this)
        return program_.get();
    if (continues_)
        return continues_->program(continues_->previous_);
    return inheritingProgram_ ? inheritingProgram_.get() : program_.get();
}

const language::Program* Pass::programOf(language::Stage stage) const {
    const language::Program* own = source.programs[static_cast<std::size_t>(stage)];
    return !own && continues_ ? continues_->programOf(stage) : own;
}

bool Pass::placesByModelView() const {
    return std::any_of(settings_.begin(), settings_.end(), [](const Setting& setting) {
        return setting.state.putBack != nullptr ||
               setting.state.queries[0] == GL_TRANSPOSE_MODELVIEW_MATRIX;
    });
}

bool Pass::reads(const Parameter& parameter) const {
    // What an expression chooses depends on parameters that are not known here, and a pass that
    // draws with the fixed function, at least when it is set alone, is taken to read them all.
    if (!source.choices.empty() || !program_)
        return true;
    const Parameter& root = parameter.root();
    const bool inStates = std::any_of(dependencies_.begin(), dependencies_.end(), [&](int index) {
        return &technique.effect.parameter(index) == &root;
    });
    const auto readsIt = [&](const std::unique_ptr<Program>& program) {
        return program && program->reads(&parameter.leaf(0), parameter.type->leafCount);
    };
    return inStates || readsIt(program_) || readsIt(inheritingProgram_) ||
           std::any_of(
               textures_.begin(), textures_.end(),
               [](const std::optional<TextureSource>& texture) { return texture.has_value(); });
}

/// Builds a program for every combination of the choices but the first, which is `program_`.
std::string Pass::buildChoices() {
    std::string error;
    std::size_t combinations = 1;
    for (const language::ProgramChoice& choice : source.choices) {
        error += findFault(choice.index, &indexSyntax());
        combinations *= choice.programs.size();
        if (combinations > mostCombinations)
            return choice.index.place + " : error: the pass chooses among too many programs\n";
    }
    for (std::size_t combination = 1; combination < combinations && error.empty(); ++combination) {
        language::Programs programs = source.programs;
        std::size_t rest = combination;
        for (const language::ProgramChoice& choice : source.choices) {
            programs[std::size_t(choice.stage)] = choice.programs[rest % choice.programs.size()];
            rest /= choice.programs.size();
        }
        chosen_.push_back(buildProgram(programs));
        if (chosen_.back())
            error += chosen_.back()->error();
    }
    return error;
}

/// An index out of range chooses the nearest program.
std::size_t Pass::chosenCombination() const {
    std::size_t combination = 0;
    std::size_t scale = 1;
    for (const language::ProgramChoice& choice : source.choices) {
        const std::optional<Values> values = technique.effect.valuesOf(choice.index, indexSyntax());
        const double index = values ? (*values)[0] : 0;
        const std::size_t last = choice.programs.size() - 1;
        combination += scale * (index >= double(last) ? last : index >= 1 ? std::size_t(index) : 0);
        scale *= choice.programs.size();
    }
    return combination;
}

bool Pass::usesModelView() const {
    const auto uses = [](const std::unique_ptr<Program>& program) {
        return !program || program->usesModelView();
    };
    // GL takes the positions of lights and the planes that such states give in the coordinates of
    // the model-view matrix that is loaded when they are set.
    return uses(program_) || std::any_of(chosen_.begin(), chosen_.end(), uses) ||
           (inheritingProgram_ && inheritingProgram_->usesModelView()) || placesByModelView();
}

bool Pass::updateSettings() {
    bool changed = std::any_of(dependencies_.begin(), dependencies_.end(), [&](int index) {
        return technique.effect.parameter(index).version() > settingsVersion_;
    });
    // Setting a sampler's texture leaves its version as it is.
    for (std::optional<TextureSource>& texture : textures_)
        changed = (texture && texture->changed()) || changed;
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
    // What an expression chooses is not known in advance.
    if (!source.choices.empty() || !previous.source.choices.empty())
        return;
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
        if (textures_[i])
            states_[i]->translate(textures_[i]->values(), assignment.index.value_or(0), settings_);
        else if (const auto values = technique.effect.valuesOf(assignment, states_[i]->syntax))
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
