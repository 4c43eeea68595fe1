#include <kestrane/cg/language/detail/Glsl.h>

#include <kestrane/cg/language/detail/Profiles.h>
#include <kestrane/cg/language/detail/VaryingWriter.h>
#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

namespace {

const Program* programOf(const Programs& programs, Stage stage) {
    return programs[std::size_t(stage)];
}

void checkTessellation(const Programs& programs) {
    const Program* control = programOf(programs, Stage::TessellationControl);
    const Program* evaluation = programOf(programs, Stage::TessellationEvaluation);
    if (control && !evaluation)
        throw CompileError(control->where,
                           "a tessellation control program needs an evaluation program");
    if (evaluation && !programOf(programs, Stage::Vertex))
        throw CompileError(evaluation->where, "tessellation needs a vertex program");
}

void checkGeometry(const Programs& programs) {
    const Program* geometry = programOf(programs, Stage::Geometry);
    if (geometry && !programOf(programs, Stage::Vertex))
        throw CompileError(geometry->where, "a geometry program needs a vertex program");
}

/// Counts the vertices that code emits at most, where loops run a number of times that can be told.
class EmitCount {
public:
    static constexpr long most = 1 << 16;

    std::optional<long> of(const std::vector<Statement>& statements) {
        long sum = 0;
        for (std::size_t i = 0; i < statements.size(); ++i) {
            const std::optional<long> count =
                of(statements[i], i > 0 ? &statements[i - 1] : nullptr);
            if (!count || (sum += *count) > most)
                return std::nullopt;
        }
        return sum;
    }

private:
    std::optional<long> of(const Statement& statement, const Statement* before) {
        const auto inExpressions = add(of(statement.expression), of(statement.step));
        switch (statement.action) {
        case Action::If: {
            const auto body = of(statement.body);
            const auto otherwise = of(statement.otherwise);
            return body && otherwise ? add(inExpressions, std::max(*body, *otherwise))
                                     : std::nullopt;
        }
        case Action::While:
        case Action::DoWhile: {
            const auto body = add(of(statement.body), inExpressions);
            if (!body || *body == 0)
                return body;
            const auto trips = tripsOf(statement, before);
            return trips && *trips * *body <= most ? std::optional(*trips * *body) : std::nullopt;
        }
        case Action::Switch:
            return add(inExpressions, of(statement.body));
        default:
            return inExpressions;
        }
    }

    std::optional<long> of(Expr expression) {
        if (!expression)
            return 0;
        std::optional<long> sum = 0;
        for (Expr operand : expression->operands)
            sum = add(sum, of(operand));
        if (expression->operation != Operation::Call)
            return sum;
        const Function* function = expression->function;
        if (function->native == "emitVertex")
            return add(sum, 1);
        const auto [known, isNew] = functions_.try_emplace(function, 0);
        if (isNew)
            known->second = of(function->body);
        return add(sum, known->second);
    }

    static std::optional<long> add(std::optional<long> a, std::optional<long> b) {
        return a && b && *a + *b <= most ? std::optional(*a + *b) : std::nullopt;
    }

    static const Variable* rootOf(Expr place) {
        while (place->isPart())
            place = place->operands[0];
        return place->variable;
    }

    static bool writes(Expr expression, const Variable* variable) {
        if (!expression)
            return false;
        const Exprs& operands = expression->operands;
        if (expression->operation == Operation::Assign && rootOf(operands[0]) == variable)
            return true;
        for (std::size_t i = 0; i < operands.size(); ++i) {
            const bool isOut = expression->operation == Operation::Call &&
                               expression->function->parameters[i]->isOut;
            if (writes(operands[i], variable) || (isOut && rootOf(operands[i]) == variable))
                return true;
        }
        return false;
    }

    static bool writes(const std::vector<Statement>& statements, const Variable* variable) {
        return std::any_of(statements.begin(), statements.end(), [&](const Statement& each) {
            return writes(each.expression, variable) || writes(each.step, variable) ||
                   writes(each.body, variable) || writes(each.otherwise, variable);
        });
    }

    static Expr unconverted(Expr expression) {
        const bool isConversion =
            expression->operation == Operation::Construct && expression->operands.size() == 1;
        return isConversion ? unconverted(expression->operands[0]) : expression;
    }

    /// For `for (i = first; i < last; i += step)` and the like.
    static std::optional<long> tripsOf(const Statement& loop, const Statement* before) {
        Expr start = before && before->action == Action::Evaluate ? before->expression : nullptr;
        Expr condition = loop.expression ? unconverted(loop.expression) : nullptr;
        Expr step = loop.step;
        if (!start || start->operation != Operation::Assign || !condition ||
            condition->operation != Operation::Binary || !step ||
            step->operation != Operation::Assign)
            return std::nullopt;
        const Variable* counter = start->operands[0]->variable;
        Expr first = start->operands[1];
        Expr left = unconverted(condition->operands[0]);
        Expr last = unconverted(condition->operands[1]);
        Expr increment = unconverted(step->operands[1]);
        if (!counter || !first->isConstant() || left->variable != counter || !last->isConstant() ||
            step->operands[0]->variable != counter || increment->operation != Operation::Binary ||
            unconverted(increment->operands[0])->variable != counter ||
            !increment->operands[1]->isConstant() || !isOneOf(increment->text, {"+", "-"}) ||
            writes(loop.body, counter))
            return std::nullopt;
        const double by = increment->text == "+" ? increment->operands[1]->numbers[0]
                                                 : -increment->operands[1]->numbers[0];
        const double end = last->numbers[0];
        const std::string& test = condition->text;
        long trips = loop.action == Action::DoWhile ? 1 : 0;
        for (double at = first->numbers[0] + trips * by; trips <= most; at += by, ++trips) {
            const bool goesOn = test == "<"    ? at < end
                                : test == "<=" ? at <= end
                                : test == ">"  ? at > end
                                : test == ">=" ? at >= end
                                : test == "!=" ? at != end
                                               : false;
            if (!goesOn)
                return trips;
        }
        return std::nullopt;
    }

    std::map<const Function*, std::optional<long>> functions_;
};

/// The size of what a primitive emits is bounded by what every GL with geometry shaders allows.
std::string layoutOf(const Program& program, int components) {
    const GeometryLayout& geometry = program.geometry;
    constexpr int mostVertices = 256;
    constexpr int mostComponents = 1024;
    const std::string input = geometry.input.empty() ? "triangles" : geometry.input;
    std::string output = geometry.output;
    if (output.empty())
        output = input == "points"            ? "points"
                 : startsWith(input, "lines") ? "line_strip"
                                              : "triangle_strip";
    const int budget = std::min(mostVertices, mostComponents / std::max(components, 1));
    const std::optional<long> emitted = EmitCount().of(program.main.body);
    const long wanted = geometry.mostVertices.value_or(emitted.value_or(budget));
    const int vertices = int(std::clamp(wanted, 1L, long(budget)));
    return "layout(" + input + ") in;\nlayout(" + output +
           ", max_vertices = " + std::to_string(vertices) + ") out;\n";
}

std::string layoutOf(const PatchLayout& patch, Stage stage) {
    if (stage == Stage::TessellationControl)
        return "layout(vertices = " + std::to_string(*patch.outputSize) + ") out;\n";
    std::vector<std::string> words{patch.domain.empty() ? "triangles" : patch.domain};
    for (const std::string& word :
         {patch.spacing, patch.order, std::string(patch.pointMode ? "point_mode" : "")})
        if (!word.empty())
            words.push_back(word);
    return "layout(" + commaSeparated(words) + ") in;\n";
}

std::string writeStage(const Programs& programs, Stage stage, const std::set<Leaf>& comparing,
                       std::map<std::string, std::string>& structNames, Glsl& glsl) {
    const Program& program = *programOf(programs, stage);
    ShaderText text(structNames);
    SamplerWriter samplers(text, stage, comparing, glsl);
    CodeWriter code(program, text, samplers, glsl);
    VaryingWriter varyings(programs, stage, text, code, glsl);
    if (stage == Stage::TessellationControl || stage == Stage::TessellationEvaluation) {
        text.require(GlslVersion::Patches);
        text.declarations += layoutOf(program.patch, stage);
        if (stage == Stage::TessellationControl || !programOf(programs, Stage::TessellationControl))
            glsl.patchVertices = program.patch.inputSize.value_or(0);
    }
    const std::string before = varyings.readInputs();
    if (stage == Stage::Geometry) {
        // Every emitVertex hands on the outputs as they are at that moment.
        text.require(GlslVersion::Instances);
        text.functions +=
            "void emitVertex() {\n" + varyings.writeOutputs() + "    EmitVertex();\n}\n";
        text.declarations += layoutOf(program, varyings.writtenComponents());
        code.writeMain(before, "");
    } else {
        code.writeMain(before, varyings.writeOutputs());
    }
    samplers.finish();
    varyings.finish();
    return text.source();
}

Glsl failure(std::string error) {
    Glsl glsl;
    glsl.error = std::move(error);
    return glsl;
}

} // namespace

Glsl writeGlsl(const Programs& programs, const std::set<Leaf>& comparing) {
    for (const Program* program : programs)
        if (program && !program->error.empty())
            return failure(program->error);
    try {
        checkTessellation(programs);
        checkGeometry(programs);
        Glsl glsl;
        std::map<std::string, std::string> structNames;
        for (std::size_t i = 0; i < stageCount; ++i)
            if (programs[i])
                glsl.sources[i] = writeStage(programs, Stage(i), comparing, structNames, glsl);
        return glsl;
    } catch (const CompileError& error) {
        return failure(error.what());
    }
}

} // namespace kestrane::cg::language
