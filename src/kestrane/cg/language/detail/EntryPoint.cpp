#include <kestrane/cg/language/detail/EntryPoint.h>

#include <kestrane/cg/language/detail/Profiles.h>
#include <kestrane/cg/language/detail/Semantics.h>
#include <kestrane/cg/language/detail/StateMatrices.h>
#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

using syntax::Declaration;
using syntax::Node;
using syntax::NodeKind;

namespace {

constexpr int largestPatch = 32;

/// Writes the `main` that stands between an entry function and the pipeline.
class EntryPoint {
public:
    EntryPoint(Checker& checker, Stage stage, Program& program)
        : checker_(checker), builder_(checker.builder), frame_(checker, program.main),
          stage_(stage), program_(program), inputs_(builder_, stage, true),
          outputs_(builder_, stage, false) {}

    void check(const Node& compile, const std::vector<GlobalVarying>& globalVaryings) {
        builder_.where = program_.where;
        checkProfile(compile);
        const Node& call = compile.operands[0];
        const syntax::Function& entry = findEntry(call);
        for (const std::string& option : entry.options)
            applyOptions(option, program_);
        for (std::size_t i = 1; i < compile.operands.size(); ++i)
            applyOptions(compile.operands[i].text, program_);
        checkPatchSizes();

        callEntry(entry, call.operands);
        const Usage& usage = program_.main.usage;
        if (usage.needsFragment && stage_ != Stage::Fragment)
            throw *usage.needsFragment;
        if (usage.needsGeometry && stage_ != Stage::Geometry)
            throw *usage.needsGeometry;
        for (const GlobalVarying& global : globalVaryings)
            if (usage.globals.count(global.variable))
                addVarying(*global.declaration, builder_.variable(global.variable));
        if (stage_ == Stage::Geometry)
            addEmittedVaryings();
        builder_.where = entry.result.where;
        program_.inputs = inputs_.finish();
        program_.outputs = outputs_.finish();
        for (const std::string& line : usage.warnings)
            program_.warnings += line;
    }

private:
    void checkProfile(const Node& compile) const {
        if (compile.kind == NodeKind::Unsupported)
            builder_.fail(compile.text + " is not supported");
        if (compile.kind != NodeKind::Compile)
            builder_.fail("a program must be given as \"compile profile entry()\" or NULL");
        if (!isProfileFor(compile.text, stage_))
            builder_.fail(inQuotes(compile.text) + " is not a profile for " + nameOf(stage_) +
                          " programs");
    }

    void checkPatchSizes() const {
        for (const auto& size : {program_.patch.inputSize, program_.patch.outputSize})
            if (size && (*size < 1 || *size > largestPatch))
                builder_.fail("a patch has from 1 to 32 vertices");
    }

    bool isUniform(const Declaration& parameter) {
        builder_.where = parameter.where;
        const TypePtr type = checker_.resolve(parameter.type);
        return parameter.qualifiers.isUniform || type->holdsSamplers ||
               type->kind == TypeKind::Texture || checker_.isInterface(*type) ||
               isStatePath(parameter.semantic);
    }

    std::size_t uniformCount(const syntax::Function& function) {
        return std::count_if(function.parameters.begin(), function.parameters.end(),
                             [&](const Declaration& parameter) { return isUniform(parameter); });
    }

    const syntax::Function& findEntry(const Node& call) {
        std::vector<const syntax::Function*> exact;
        std::vector<const syntax::Function*> roomy;
        for (const syntax::Function* function : checker_.functionsNamed(call.text)) {
            if (function->body && uniformCount(*function) >= call.operands.size())
                (uniformCount(*function) == call.operands.size() ? exact : roomy)
                    .push_back(function);
        }
        const auto& fitting = exact.empty() ? roomy : exact;
        builder_.where = call.where;
        if (fitting.size() > 1)
            builder_.fail("more than one function " + inQuotes(call.text) + " could be the entry");
        if (fitting.empty())
            builder_.fail(checker_.functionsNamed(call.text).empty()
                              ? "undefined function " + inQuotes(call.text)
                              : "no definition of " + inQuotes(call.text) + " takes " +
                                    std::to_string(call.operands.size()) + " uniform arguments");
        return *fitting[0];
    }

    void callEntry(const syntax::Function& entry, const std::vector<Node>& given) {
        const bool givesAll = given.size() == uniformCount(entry);
        auto next = given.begin();
        Checker::Overload overload;
        overload.declaration = &entry;
        Exprs arguments;
        std::vector<std::size_t> missing;
        for (const Declaration& parameter : entry.parameters) {
            builder_.where = parameter.where;
            const TypePtr type = checker_.resolve(parameter.type);
            Expr argument = nullptr;
            if (!isUniform(parameter)) {
                argument = varyingArgument(parameter, type);
            } else if (next != given.end() && (givesAll || !isStatePath(parameter.semantic)))
                argument = checker_.initialise(type, *next++);
            else
                argument = defaultArgument(parameter, type);
            if (!argument)
                missing.push_back(arguments.size());
            arguments.push_back(argument ? argument : builder_.zero(type));
            overload.parameters.push_back(checker_.specialise(type, arguments.back()->type));
        }

        const Function& function = checker_.instantiate(overload);
        builder_.where = program_.where;
        for (const std::size_t i : missing)
            if (function.parameters[i]->isRead)
                builder_.fail("no argument is given for the uniform " +
                              inQuotes(entry.parameters[i].name));
        Expr call = builder_.call(function, arguments);
        if (stage_ == Stage::Geometry && function.result->kind != TypeKind::Void)
            builder_.fail("a geometry program hands on only what it emits, and returns nothing");
        if (function.result->kind != TypeKind::Void) {
            builder_.where = entry.result.where;
            Expr result = local("result", function.result);
            outputs_.add(result, entry.result.semantic);
            call = builder_.assign(result, call);
        }
        program_.main.body.emplace_back().expression = call;
        outputs_.writtenBy(program_.main);
    }

    Expr local(const std::string& name, const TypePtr& type) {
        return builder_.variable(builder_.declare(name, type, Storage::Local));
    }

    Expr varyingArgument(const Declaration& parameter, TypePtr type) {
        if (stage_ == Stage::Geometry && parameter.qualifiers.isOut)
            builder_.fail("a geometry program hands on only what it emits");
        const bool isPrimitive = stage_ == Stage::Geometry && type->kind == TypeKind::Array;
        if (parameter.type.perVertex || isPrimitive)
            type = patchType(parameter, *type);
        Expr place = local(parameter.name, type);
        addVarying(parameter, place);
        return place;
    }

    /// The globals that emitVertex writes are the outputs.
    void addEmittedVaryings() {
        const auto& registers = checker_.emitRegisters();
        for (const Variable* global : program_.main.usage.globals)
            if (const auto found = registers.find(global); found != registers.end())
                outputs_.add(builder_.variable(const_cast<Variable*>(global)), found->second);
    }

    /// An AttribArray that has a size of its own gives it to the patch.
    TypePtr patchType(const Declaration& parameter, const Type& array) {
        if (stage_ == Stage::Geometry)
            return primitiveType(array);
        const bool isControl = stage_ == Stage::TessellationControl;
        if (!isControl && (stage_ != Stage::TessellationEvaluation || parameter.qualifiers.isOut))
            builder_.fail("a " + nameOf(stage_) + " program cannot have this AttribArray");
        PatchLayout& patch = program_.patch;
        auto& size = parameter.qualifiers.isOut ? patch.outputSize : patch.inputSize;
        if (array.length > 0 && !size)
            size = array.length;
        checkPatchSizes();
        const int corners =
            patch.domain == "quads" && !isControl ? verticesOfQuad : verticesOfTriangle;
        return arrayType(array.element, size.value_or(patch.inputSize.value_or(corners)));
    }

    /// An AttribArray holds a value for each vertex of the input primitive. One that has a size of
    /// its own names the primitive, if no word before the entry function does.
    TypePtr primitiveType(const Type& array) {
        static const std::map<std::string, int> vertices{{"points", 1},
                                                         {"lines", 2},
                                                         {"lines_adjacency", 4},
                                                         {"triangles", 3},
                                                         {"triangles_adjacency", 6}};
        GeometryLayout& geometry = program_.geometry;
        for (const auto& [input, count] : vertices)
            if (geometry.input.empty() && count == array.length)
                geometry.input = input;
        if (geometry.input.empty())
            geometry.input = "triangles";
        const int count = vertices.at(geometry.input);
        if (array.length > 0 && array.length != count)
            builder_.fail("a " + geometry.input + " primitive has " + std::to_string(count) +
                          " vertices");
        return arrayType(array.element, count);
    }

    void addVarying(const Declaration& declaration, Expr place) {
        const syntax::Qualifiers& qualifiers = declaration.qualifiers;
        const std::string semantic = declaration.semantic + qualifiers.interpolation;
        builder_.where = declaration.where;
        if (qualifiers.isIn || !qualifiers.isOut)
            inputs_.add(place, semantic);
        if (!qualifiers.isOut)
            return;
        // Of the whole output patch, each invocation hands on its own vertex.
        if (declaration.type.perVertex)
            place =
                builder_.index(place, builder_.add(Operation::BuiltIn, scalarType(ScalarKind::Int),
                                                   {}, "gl_InvocationID"));
        outputs_.add(place, semantic);
    }

    /// Null when nothing gives the uniform a value.
    Expr defaultArgument(const Declaration& parameter, const TypePtr& type) {
        if (isStatePath(parameter.semantic))
            return stateOfSemantic(builder_, parameter.semantic, type);
        if (!parameter.initialiser.isEmpty())
            return checker_.initialise(type, parameter.initialiser);
        if (type->kind != TypeKind::Sampler)
            return nullptr;
        Variable* sampler = builder_.declare(parameter.name, type, Storage::Uniform);
        sampler->unit =
            textureUnitOf(parameter.semantic, parameter.registerName).value_or(nextUnit_);
        nextUnit_ = *sampler->unit + 1;
        return builder_.variable(sampler);
    }

    Checker& checker_;
    Builder& builder_;
    Checker::Frame frame_;
    Stage stage_;
    Program& program_;
    VaryingList inputs_;
    VaryingList outputs_;
    int nextUnit_ = 0;
};

} // namespace

void checkProgram(Checker& checker, const Node& compile, Stage stage,
                  const std::vector<GlobalVarying>& globalVaryings, Program& program) {
    program.where = compile.where;
    try {
        EntryPoint(checker, stage, program).check(compile, globalVaryings);
    } catch (const CompileError& error) {
        program.error = error.what();
    }
}

} // namespace kestrane::cg::language
