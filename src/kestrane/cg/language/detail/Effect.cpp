#include <kestrane/cg/language/detail/Effect.h>

#include <kestrane/cg/language/detail/EntryPoint.h>
#include <kestrane/cg/language/detail/Evaluator.h>
#include <kestrane/cg/language/detail/Parser.h>
#include <kestrane/cg/language/detail/Profiles.h>
#include <kestrane/cg/language/detail/Semantics.h>
#include <kestrane/cg/language/detail/StateMatrices.h>
#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

using syntax::Declaration;
using syntax::Node;
using syntax::NodeKind;

namespace {

/// The runtime makes an object for each state and each part of a parameter, which is worth about
/// this many numbers.
constexpr long partCharge = 64;

bool isNull(const Node& node) {
    return (node.kind == NodeKind::Name && upperCase(node.text) == "NULL") ||
           (node.kind == NodeKind::Number && node.number == 0);
}

class EffectCompiler {
public:
    EffectCompiler(const syntax::Unit& unit, const EnumerantLookup& enumerants, Effect& effect)
        : unit_(unit), enumerants_(enumerants), effect_(effect), checker_(*effect.module, unit),
          builder_(checker_.builder) {
        checker_.readConstant = [this](int parameter, std::vector<double>& components) {
            if (!variables_[parameter]->isConst)
                throw NoValue("it depends on " + inQuotes(variables_[parameter]->name));
            append(components, parameter);
        };
    }

    void run() {
        for (const auto& declaration : unit_.declarations)
            std::visit([this](const auto& each) { declare(each); }, declaration);
        // Only now, as a sampler may name a texture that is declared after it.
        for (std::size_t i = 0; i < variables_.size(); ++i)
            addSamplerStates(variables_[i], effect_.parameters[i]);
        for (const syntax::Technique& written : unit_.techniques) {
            Technique technique{written.name, annotations(written.annotations), {}};
            for (const syntax::Pass& each : written.passes)
                technique.passes.push_back(pass(each));
            effect_.techniques.push_back(std::move(technique));
        }
        effect_.userTypes = checker_.userTypes;
    }

private:
    void declare(const syntax::Struct& structure) { checker_.declare(structure); }
    void declare(const syntax::Typedef& alias) { checker_.declare(alias); }

    void declare(const Declaration& declaration) {
        const syntax::Qualifiers& qualifiers = declaration.qualifiers;
        if (stageOfState(declaration.type.name) && !declaration.initialiser.isEmpty()) {
            namedPrograms_[declaration.name] = &declaration.initialiser;
        } else if ((qualifiers.isIn || qualifiers.isOut) && !qualifiers.isUniform) {
            globalVaryings_.push_back({&declaration, checker_.declareStatic(declaration)});
            globalVaryings_.back().variable->isWritten = true;
        } else if (isParameter(declaration)) {
            addParameter(declaration);
        } else {
            checker_.declareStatic(declaration);
        }
    }

    bool isParameter(const Declaration& declaration) {
        const Checker::Frame frame(checker_);
        builder_.where = declaration.where;
        const TypePtr type = checker_.resolve(declaration.type);
        const NodeKind initialiser = declaration.initialiser.kind;
        if (type->kind == TypeKind::Sampler && initialiser != NodeKind::Empty)
            return initialiser == NodeKind::SamplerState;
        // A bare const int sizes arrays and bounds loops, so it must not change afterwards.
        const bool isCount = declaration.qualifiers.isConst && !declaration.qualifiers.isUniform &&
                             isSingle(*type) && !isFloating(type->scalar) &&
                             declaration.semantic.empty() && declaration.annotations.empty();
        return !declaration.qualifiers.isStatic && !isCount;
    }

    void addParameter(const Declaration& declaration) {
        Checker::Frame frame(checker_);
        frame.samplerStates = &samplerStates_;
        Expr initial = initialiserOf(declaration);
        Variable* variable = builder_.declare(declaration.name, initial->type, Storage::Uniform);
        builder_.charge(partCharge * initial->type->partCount);
        variable->isConst = declaration.qualifiers.isConst;
        variable->parameter = int(variables_.size());
        variable->unit = textureUnitOf(declaration.semantic, declaration.registerName);
        Value value = valueOf(initial, "the initial value of " + inQuotes(declaration.name));
        checker_.defineGlobal(variable);
        if (isStatePath(declaration.semantic))
            checker_.bindToState(variable, declaration.semantic);

        variables_.push_back(variable);
        initialisers_.push_back(initial);
        effect_.parameters.push_back(
            {declaration.name, declaration.semantic, {}, std::move(value), {}});
        effect_.parameters.back().annotations = annotations(declaration.annotations);
    }

    Expr initialiserOf(const Declaration& declaration) {
        builder_.where = declaration.where;
        const TypePtr type = checker_.resolve(declaration.type);
        const Node& written = declaration.initialiser;
        const bool hasNone =
            written.isEmpty() || (type->kind == TypeKind::Texture && isNull(written));
        Expr value = hasNone ? builder_.zero(type) : checker_.initialise(type, written);
        builder_.where = declaration.where;
        // A sampler_state block fits samplers of every kind, and the parameter keeps its own.
        return type->kind == TypeKind::Sampler ? builder_.add(Operation::Construct, type, {value})
                                               : value;
    }

    /// Visits the strings, textures and samplers of a value, with the constant that gives each.
    /// That is null where no single constant does.
    void visitOpaqueLeaves(Expr value, const Type& type, int& leaf,
                           const std::function<void(int, const Type&, Expr)>& visit) const {
        value = origin(value);
        const bool isListed = value && value->operation == Operation::Construct;
        if (type.isLeaf() && !type.isNumeric())
            visit(leaf, type, isListed ? value->operands[0] : value);
        leaf += type.isLeaf() ? 1 : 0;
        for (int i = 0; !type.isLeaf() && i < memberCount(type); ++i)
            visitOpaqueLeaves(isListed ? value->operands[i] : nullptr, *memberType(type, i), leaf,
                              visit);
    }

    Expr origin(Expr value) const {
        while (value && (value->variable || value->operation == Operation::Sequence)) {
            if (!value->variable)
                value = value->operands.back();
            else if (value->variable->parameter >= 0)
                value = initialisers_[value->variable->parameter];
            else
                value = value->variable->initialiser;
        }
        return value;
    }

    void append(std::vector<double>& components, int parameter) const {
        const std::vector<double>& numbers = effect_.parameters[parameter].value.numbers;
        components.insert(components.end(), numbers.begin(), numbers.end());
    }

    Value valueOf(Expr expression, const std::string& what) {
        Value value{expression->type, {}, {}};
        try {
            value.numbers =
                builder_.valueOf(expression, [this](int i, std::vector<double>& components) {
                    append(components, i);
                });
        } catch (const NoValue& reason) {
            builder_.fail(what + " cannot be worked out: " + reason.what());
        }
        builder_.charge(value.type->componentCount);
        int leaves = 0;
        visitOpaqueLeaves(expression, *value.type, leaves, [&](int, const Type& type, Expr leaf) {
            if (type.kind != TypeKind::String)
                return;
            if (leaf && !leaf->isConstant())
                builder_.fail(what + " must be a plain string");
            value.strings.push_back(leaf ? leaf->text : "");
            builder_.charge(long(value.strings.back().size() / sizeof(double)));
        });
        return value;
    }

    std::vector<Annotation> annotations(const std::vector<Declaration>& declarations) {
        std::vector<Annotation> all;
        for (const Declaration& declaration : declarations) {
            const Checker::Frame frame(checker_);
            all.push_back(
                {declaration.name, valueOf(initialiserOf(declaration),
                                           "the annotation " + inQuotes(declaration.name))});
        }
        return all;
    }

    void addSamplerStates(const Variable* variable, Parameter& parameter) {
        int leaves = 0;
        visitOpaqueLeaves(initialisers_[variable->parameter], *variable->type, leaves,
                          [&](int leaf, const Type&, Expr standIn) {
                              const auto block = samplerStates_.find(standIn);
                              if (block != samplerStates_.end())
                                  for (const Node& each : block->second->operands)
                                      parameter.samplerStates[leaf].push_back(state(each, true));
                          });
    }

    Expr stateValue(const Node& value) {
        if (value.kind == NodeKind::Reference)
            return checker_.expression(value.operands[0]);
        if (value.kind != NodeKind::List)
            return checker_.expression(value);
        const Exprs items = checker_.flatItems(value);
        ScalarKind scalar = ScalarKind::Bool;
        for (Expr item : items)
            scalar = std::max(scalar, item->type->scalar);
        return builder_.assemble(arrayType(scalarType(scalar), 0), items);
    }

    StateAssignment state(const Node& node, bool inSampler) {
        StateAssignment state;
        state.name = node.text;
        state.place = node.where.text();
        Checker::Frame frame(checker_);
        builder_.where = node.where;
        builder_.charge(partCharge);
        try {
            if (!node.operands[1].isEmpty())
                state.index = checker_.constantInteger(node.operands[1]);
            frame.prefersEnumerants = node.operands[0].kind != NodeKind::Reference;
            frame.enumerants = [&](const std::string& word) {
                return enumerants_(inSampler, node.text, word);
            };
            Expr value = stateValue(node.operands[0]);
            state.value = valueOf(value, "the value of " + inQuotes(node.text));
            state.expression = value;
            state.parameter = value->variable ? value->variable->parameter : -1;
            for (const Variable* global : builder_.into->usage.globals)
                if (global->parameter >= 0)
                    state.dependencies.push_back(global->parameter);
        } catch (const CompileError& error) {
            state.error = error.what();
        }
        return state;
    }

    Pass pass(const syntax::Pass& written) {
        Pass pass;
        pass.name = written.name;
        pass.annotations = annotations(written.annotations);
        std::array<const Node*, stageCount> values{};
        for (const Node& node : written.states) {
            if (const auto stage = stageOfState(node.text))
                values[std::size_t(*stage)] = &node;
            else
                pass.states.push_back(state(node, false));
        }
        PatchLayout patch;
        for (std::size_t i = 0; i < stageCount; ++i) {
            pass.assignsProgram[i] = values[i] != nullptr;
            if (!values[i])
                continue;
            const Node& value = programValue(values[i]->operands[0]);
            if (const Node* array = chosenArray(value))
                pass.programs[i] = choose(*values[i], value, *array, Stage(i), patch, pass);
            else if (!isNull(value))
                pass.programs[i] = &compileProgram(value, Stage(i), patch);
        }
        return pass;
    }

    Program& compileProgram(const Node& compile, Stage stage, PatchLayout& patch) {
        Program& program = effect_.module->programs.emplace_back();
        if (stage == Stage::TessellationEvaluation)
            program.patch = patch;
        checkProgram(checker_, compile, stage, globalVaryings_, program);
        if (stage == Stage::TessellationControl)
            patch = handedOn(program.patch);
        return program;
    }

    /// The array of compiled programs that `value` takes an element of, if it does.
    const Node* chosenArray(const Node& value) const {
        if (value.kind != NodeKind::Index || value.operands[0].kind != NodeKind::Name)
            return nullptr;
        const auto found = namedPrograms_.find(value.operands[0].text);
        return found != namedPrograms_.end() && found->second->kind == NodeKind::List
                   ? found->second
                   : nullptr;
    }

    /// Returns the first of the programs that the index chooses from.
    const Program* choose(const Node& assignment, const Node& value, const Node& array, Stage stage,
                          PatchLayout& patch, Pass& pass) {
        builder_.where = value.where;
        if (array.operands.empty())
            builder_.fail("an array of programs cannot be empty");
        ProgramChoice choice{stage, {}, {}};
        Node index = assignment;
        index.operands = {value.operands[1], Node()};
        choice.index = state(index, false);
        const PatchLayout given = patch;
        for (const Node& compile : array.operands) {
            PatchLayout each = given;
            choice.programs.push_back(isNull(compile) ? nullptr
                                                      : &compileProgram(compile, stage, each));
            patch = each;
        }
        pass.choices.push_back(std::move(choice));
        return pass.choices.back().programs[0];
    }

    /// Settles the size of a control program's output, which is the next stage's input.
    static PatchLayout handedOn(PatchLayout& control) {

        if (!control.outputSize)
            control.outputSize = control.inputSize.value_or(verticesOfTriangle);
        PatchLayout next = control;
        next.inputSize = control.outputSize;
        return next;
    }

    const Node& programValue(const Node& value) const {
        const Node& inner = value.kind == NodeKind::Reference ? value.operands[0] : value;
        const auto found = namedPrograms_.find(inner.text);
        return inner.kind == NodeKind::Name && found != namedPrograms_.end() ? *found->second
                                                                             : inner;
    }

    const syntax::Unit& unit_;
    const EnumerantLookup& enumerants_;
    Effect& effect_;
    Checker checker_;
    Builder& builder_;
    std::vector<const Variable*> variables_; ///< These two run parallel to the parameters.
    Exprs initialisers_;
    std::map<Expr, const Node*> samplerStates_;
    std::map<std::string, const Node*> namedPrograms_;
    std::vector<GlobalVarying> globalVaryings_;
};

} // namespace

Compilation compileEffect(std::string_view text, const EnumerantLookup& enumerants) {
    try {
        auto effect = std::make_unique<Effect>();
        effect->module = std::make_shared<Module>();
        EffectCompiler(parse(text), enumerants, *effect).run();
        std::set<std::string> warnings;
        for (const Program& program : effect->module->programs)
            if (program.error.empty() && !program.warnings.empty())
                warnings.insert(program.warnings);
        std::string listing;
        for (const std::string& lines : warnings)
            listing += lines;
        return {std::move(effect), listing};
    } catch (const CompileError& error) {
        return {nullptr, error.what()};
    }
}

} // namespace kestrane::cg::language
