#pragma once

#include <kestrane/cg/runtime/detail/Annotation.h>
#include <kestrane/cg/runtime/detail/PassStates.h>
#include <kestrane/cg/runtime/detail/Program.h>
#include <kestrane/cg/runtime/detail/TextureStates.h>

namespace kestrane::cg::runtime {

class Technique;

class Pass : public Handled<Pass, CGpass> {
public:
    Pass(Technique& technique, const language::Pass& source);

    /// Builds the programs and settings. Returns lines for the listing; none if the pass is usable.
    std::string build(const Pass* previous);

    /// Null for fixed-function drawing. Straight after the pass before it, the pass goes on with
    /// that one's vertex and fragment programs, unless it assigns its own, and with all of that
    /// one's programs if it assigns none. Programs that an expression chooses are chosen by the
    /// parameters as they are now.
    Program* program(const Pass* after) const;

    /// The program of a stage that it draws with, straight after the pass before it, unless an
    /// expression chooses it; null for none. Once it is built.
    const language::Program* programOf(language::Stage stage) const;

    /// Whether program() may change with the values of parameters. Once it is built.
    bool choosesProgram() const {
        return !source.choices.empty() || (continues_ && continues_->choosesProgram());
    }

    /// Works the settings out again if their parameters have changed. Returns whether they had.
    bool updateSettings();

    /// Whether any of its programs, or the fixed function in place of one, reads GL's model-view
    /// matrix. Once it is built.
    bool usesModelView() const;
    const Settings& settings() const { return settings_; }

    /// Whether any of its programs or states may read the parameter. Once it is built.
    bool reads(const Parameter& parameter) const;

    /// Whether what it sets takes the model-view matrix that is loaded when it is set: it places
    /// a light, a direction or a plane, which GL takes in that matrix's coordinates, or loads the
    /// model-view matrix itself. Once it is built.
    bool placesByModelView() const;

    Technique& technique;
    const language::Pass& source;
    const std::string& name;
    const Annotations annotations;
    const Pass* next = nullptr;

private:
    std::unique_ptr<Program> buildProgram(const language::Programs& programs) const;
    std::string buildChoices();
    std::size_t chosenCombination() const;
    void inheritPrograms(const Pass& previous);
    void translateStates();

    std::vector<const PassState*> states_;               ///< One for each of the source's.
    std::vector<std::optional<TextureSource>> textures_; ///< For those that take a texture.
    std::vector<int> dependencies_;
    Version settingsVersion_ = 0;
    Settings settings_;
    std::optional<bool> programSetsPointSize_;

    std::unique_ptr<Program> program_; ///< With the first of the programs of every choice.
    std::vector<std::unique_ptr<Program>> chosen_; ///< For the other combinations of choices.
    std::unique_ptr<Program> inheritingProgram_;
    language::Programs programsInSequence_;
    const Pass* previous_ = nullptr; ///< The pass before it in its technique, if any.
    /// The pass before, whose programs this one goes on with when it assigns none.
    const Pass* continues_ = nullptr;
};

class Technique : public Handled<Technique, CGtechnique> {
public:
    Technique(Effect& effect, const language::Technique& source);

    /// Builds the passes the first time. Tells the context of a failure every time.
    bool validate() { return isValid_ || build(); }
    bool isValidated() const { return isValid_; }

    Effect& effect;
    const std::string& name;
    const Annotations annotations;
    std::list<Pass> passes;
    const Technique* next = nullptr;

private:
    bool build();

    bool isValid_ = false;
    std::string error_;
};

} // namespace kestrane::cg::runtime
