#pragma once

#include <kestrane/cg/language/detail/Type.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace kestrane::cg::language {

struct Expression;
struct Module;
struct Program;

struct Value {
    TypePtr type;
    std::vector<double> numbers;      ///< All its components; see Type.
    std::vector<std::string> strings; ///< One for each leaf that is a string.
};

struct Annotation {
    std::string name;
    Value value;
};

/// `Name[index] = value;` in a pass or a sampler_state block.
struct StateAssignment {
    std::string name; ///< As written, in any letter case.
    std::optional<int> index;
    std::string place; ///< "file(line)", to begin a message with.

    /// Why the value is unusable, as a line for the listing; empty when it is sound.
    std::string error;

    /// The value, with the parameters at their initial values. Has no type after an error.
    Value value;

    /// The parameter, when the value is nothing but its name: `Texture = <t>`. Otherwise -1.
    int parameter = -1;

    /// The parameters that the value depends on. When there are any, see evaluate().
    std::vector<int> dependencies;
    const Expression* expression = nullptr;
};

/// A global variable that is not static.
struct Parameter {
    std::string name;
    std::string semantic; ///< As written; empty when there is none.
    std::vector<Annotation> annotations;

    /// Its type and initial value, which is zero where the effect gives none.
    Value value;

    /// The sampler_state blocks, by the number of the leaf that each initialises.
    std::map<int, std::vector<StateAssignment>> samplerStates;
};

enum class Stage { Vertex, TessellationControl, TessellationEvaluation, Geometry, Fragment };
inline constexpr std::size_t stageCount = 5;

/// A program for each stage, indexed by Stage; null where there is none.
using Programs = std::array<const Program*, stageCount>;

/// A program that an expression picks from an array of them, as in `VertexProgram = (vs[mode]);`.
struct ProgramChoice {
    Stage stage = Stage::Vertex;
    StateAssignment index; ///< Its value is the index into `programs`.
    std::vector<const Program*> programs;
};

struct Pass {
    std::string name; ///< Empty when it has none.
    std::vector<Annotation> annotations;
    std::vector<StateAssignment> states; ///< All but the programs, in the order written.

    /// For a stage whose program is chosen, the first of those it is chosen from.
    Programs programs{};
    std::array<bool, stageCount> assignsProgram{}; ///< True for `= NULL` as well.
    std::vector<ProgramChoice> choices;
};

struct Technique {
    std::string name; ///< Empty when it has none.
    std::vector<Annotation> annotations;
    std::vector<Pass> passes;
};

/// A compiled effect. It owns the programs and expressions that its parts point to.
struct Effect {
    std::vector<Parameter> parameters;
    std::vector<Technique> techniques;
    std::map<std::string, TypePtr> userTypes; ///< Structs and typedefs.
    std::shared_ptr<Module> module;
};

/// Gives the number that `word` stands for as a value of `state`, such as LEqual for DepthFunc.
/// Both come as written, in any letter case. `true` and `false` are known without it.
using EnumerantLookup = std::function<std::optional<int>(bool inSampler, const std::string& state,
                                                         const std::string& word)>;

struct Compilation {
    std::unique_ptr<const Effect> effect; ///< Null on failure.
    std::string listing; ///< "file(line) : error: what" on failure, and warnings on success.
};

/// Compiles preprocessed text, which may hold `#line` markers.
///
/// A fault of syntax, or in a declaration at the level of the effect, fails the whole. One inside
/// a function or a program is left for writeGlsl() to report, and one in a state stays with it.
Compilation compileEffect(std::string_view text, const EnumerantLookup& enumerants);

/// Appends all the present components of a parameter to `components`; see Type.
using ParameterReader = std::function<void(int parameter, std::vector<double>& components)>;

/// Puts the components of a state's value now into `components`, whose memory it reuses, as it
/// does its own once warm. False if it has none, as when an index is out of range.
bool evaluate(const StateAssignment& state, const ParameterReader& read,
              std::vector<double>& components);

} // namespace kestrane::cg::language
