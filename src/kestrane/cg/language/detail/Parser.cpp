#include <kestrane/cg/language/detail/Parser.h>

#include <kestrane/cg/language/detail/ExpressionParser.h>
#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

using syntax::Declaration;
using syntax::Statement;
using syntax::StatementKind;

namespace {

bool isQualifier(const std::string& word) {
    return isOneOf(word, {"static", "const", "uniform", "varying", "in", "out", "inout", "inline",
                          "extern", "shared", "volatile", "packed", "precise", "row_major",
                          "column_major", "flat", "nointerpolation", "noperspective", "centroid"});
}

void apply(const std::string& word, syntax::Qualifiers& qualifiers) {
    qualifiers.isStatic |= word == "static";
    qualifiers.isConst |= word == "const";
    qualifiers.isUniform |= word == "uniform";
    qualifiers.isIn |= word == "in" || word == "inout";
    qualifiers.isOut |= word == "out" || word == "inout";
    if (word == "flat" || word == "nointerpolation")
        qualifiers.interpolation = ".FLAT";
    else if (word == "noperspective" || word == "centroid")
        qualifiers.interpolation = "." + upperCase(word);
}

class Parser : ExpressionParser {
public:
    Parser(std::string_view text, std::set<std::string> typeNames)
        : ExpressionParser(text, std::move(typeNames)) {}

    syntax::Unit run() {
        while (peek().kind != TokenKind::End) {
            if (acceptAnyCase("TECHNIQUE"))
                unit_.techniques.push_back(technique());
            else if (!accept(";") && !acceptTypedef())
                global();
        }
        return std::move(unit_);
    }

private:
    void global() {
        std::vector<Declaration> variables;
        member(variables, unit_.functions);
        for (Declaration& variable : variables)
            unit_.declarations.emplace_back(std::move(variable));
    }

    /// A function, or variables, at the level of the effect or of a struct.
    void member(std::vector<Declaration>& variables, std::vector<syntax::Function>& functions) {
        std::vector<std::string> options = functionOptions();
        const Declaration start = declarationStart();
        if (atWord() && at("(", 1))
            functions.push_back(function(start, std::move(options)));
        else if (!options.empty())
            expected("a function");
        else
            declarators(start, variables);
    }

    /// `[domain("tri")]` gives "domain=tri".
    std::vector<std::string> attributes() {
        std::vector<std::string> all;
        while (accept("[")) {
            all.push_back(word("an attribute"));
            if (accept("(")) {
                all.back() += "=" + expression().text;
                expect(")");
            }
            expect("]");
        }
        return all;
    }

    /// Words in capitals before the result's type lay out a primitive or a patch.
    std::vector<std::string> functionOptions() {
        std::vector<std::string> options = attributes();
        while (atWord() && atWord(1) && atWord(2) && !atTypeName() &&
               upperCase(peek().text) == peek().text)
            options.push_back(next().text);
        return options;
    }

    void qualifiers(syntax::Qualifiers& qualifiers) {
        bool isVarying = false;
        while (atWord() && atWord(1) && isQualifier(peek().text)) {
            isVarying |= at("varying");
            apply(next().text, qualifiers);
        }
        qualifiers.isIn |= isVarying && !qualifiers.isOut;
    }

    /// Qualifiers and a type, which all the declarators that follow share.
    Declaration declarationStart() {
        Declaration start;
        start.where = peek().where;
        qualifiers(start.qualifiers);
        if (at("struct") || (at("interface") && atWord(1)))
            start.type.name = structure();
        else
            start.type = typeName();
        qualifiers(start.qualifiers);
        return start;
    }

    std::string structure() {
        const auto nesting = nest();
        syntax::Struct structure;
        structure.where = peek().where;
        structure.isInterface = next().text == "interface";
        structure.name = at("{") ? "struct " + std::to_string(++unnamedStructs_) : word("a name");
        const std::string name = structure.name;
        declareTypeName(name);
        if (accept(":"))
            structure.base = word("an interface");
        if (!accept("{"))
            return name;
        while (!accept("}"))
            if (!accept(";"))
                member(structure.fields, structure.methods);
        unit_.declarations.emplace_back(std::move(structure));
        return name;
    }

    bool acceptTypedef() {
        if (!accept("typedef"))
            return false;
        std::vector<Declaration> names;
        declarators(declarationStart(), names);
        for (Declaration& name : names) {
            declareTypeName(name.name);
            unit_.declarations.emplace_back(syntax::Typedef{std::move(name)});
        }
        return true;
    }

    void declarators(const Declaration& start, std::vector<Declaration>& all) {
        if (accept(";"))
            return;
        do
            all.push_back(declarator(start));
        while (accept(","));
        // Effects often leave the semicolon out after a sampler_state block or the last annotation.
        if (all.back().initialiser.kind != syntax::NodeKind::SamplerState && !at(">"))
            expect(";");
    }

    Declaration declarator(Declaration declaration) {
        declaration.where = peek().where;
        declaration.name = word("a name");
        std::vector<syntax::Node> sizes = arraySizes();
        auto& all = declaration.type.sizes;
        all.insert(all.begin() + (declaration.type.perVertex ? 1 : 0), sizes.begin(), sizes.end());
        bindings(declaration);
        declaration.annotations = annotations();
        bindings(declaration);
        if (accept("="))
            declaration.initialiser = assignment();
        return declaration;
    }

    void bindings(Declaration& declaration) {
        while (accept(":")) {
            if (!at("(", 1)) {
                declaration.semantic = semantic();
                continue;
            }
            if (!acceptAnyCase("REGISTER") && !accept("packoffset"))
                expected("a semantic or \"register\"");
            expect("(");
            do
                declaration.registerName = semantic();
            while (accept(","));
            expect(")");
        }
    }

    std::vector<Declaration> annotations() {
        const auto nesting = nest();
        std::vector<Declaration> all;
        if (accept("<"))
            while (!acceptClosingAngle())
                if (!accept(";"))
                    declarators(declarationStart(), all);
        return all;
    }

    syntax::Function function(const Declaration& start, std::vector<std::string> options) {
        syntax::Function function{start, {}, {}, std::move(options)};
        function.result.where = peek().where;
        function.result.name = word("a name");
        expect("(");
        if (at("void") && at(")", 1))
            next();
        if (!at(")")) {
            do {
                const Declaration type = declarationStart();
                function.parameters.push_back(atWord() ? declarator(type) : type);
            } while (accept(","));
        }
        expect(")");
        bindings(function.result);
        annotations();
        if (!accept(";"))
            function.body = block();
        return function;
    }

    Statement block() {
        Statement block;
        block.where = peek().where;
        expect("{");
        while (!accept("}"))
            block.body.push_back(statement());
        return block;
    }

    Statement statement() {
        const auto nesting = nest();
        attributes();
        if (at("{"))
            return block();
        Statement statement;
        statement.where = peek().where;
        if (!acceptControl(statement) && !acceptJump(statement))
            simpleStatement(statement);
        return statement;
    }

    bool acceptControl(Statement& control) {
        if (accept("if")) {
            conditionAndBody(control, StatementKind::If);
            if (accept("else"))
                control.body.push_back(statement());
        } else if (accept("while")) {
            control.body.emplace_back();
            conditionAndBody(control, StatementKind::For);
        } else if (accept("switch")) {
            conditionAndBody(control, StatementKind::Switch);
        } else if (accept("for")) {
            forLoop(control);
        } else if (accept("do")) {
            control.kind = StatementKind::DoWhile;
            control.body.push_back(statement());
            expect("while");
            control.expression = condition();
            expect(";");
        } else if (at("case") || (at("default") && at(":", 1))) {
            control.kind = StatementKind::Case;
            if (next().text == "case")
                control.expression = expression();
            expect(":");
        } else {
            return false;
        }
        return true;
    }

    syntax::Node condition() {
        expect("(");
        syntax::Node condition = expression();
        expect(")");
        return condition;
    }

    void conditionAndBody(Statement& control, StatementKind kind) {
        control.kind = kind;
        control.expression = condition();
        control.body.push_back(statement());
    }

    void forLoop(Statement& loop) {
        loop.kind = StatementKind::For;
        expect("(");
        loop.body.emplace_back().where = loop.where;
        simpleStatement(loop.body.back());
        if (!at(";"))
            loop.expression = expression();
        expect(";");
        if (!at(")"))
            loop.step = expression();
        expect(")");
        loop.body.push_back(statement());
    }

    bool acceptJump(Statement& jump) {
        if (accept("break"))
            jump.kind = StatementKind::Break;
        else if (accept("continue"))
            jump.kind = StatementKind::Continue;
        else if (accept("discard"))
            jump.kind = StatementKind::Discard;
        else if (accept("return"))
            jump.kind = StatementKind::Return;
        else
            return false;
        if ((jump.kind == StatementKind::Return || jump.kind == StatementKind::Discard) && !at(";"))
            jump.expression = expression();
        expect(";");
        return true;
    }

    bool atDeclaration() const {
        if (at("struct") || (atWord() && atWord(1)))
            return true;
        return atTypeName() && (atWord(skipSizes(1)) || at("<", 1));
    }

    void simpleStatement(Statement& statement) {
        if (accept(";") || acceptTypedef())
            return;
        if (atDeclaration()) {
            statement.kind = StatementKind::Declarations;
            declarators(declarationStart(), statement.declarations);
        } else {
            statement.kind = StatementKind::Expression;
            statement.expression = expression();
            expect(";");
        }
    }

    syntax::Technique technique() {
        syntax::Technique technique;
        if (atWord())
            technique.name = next().text;
        technique.annotations = annotations();
        expect("{");
        while (!accept("}")) {
            if (accept(";"))
                continue;
            if (!acceptAnyCase("PASS"))
                expected("\"pass\" or \"}\"");
            syntax::Pass& pass = technique.passes.emplace_back();
            if (atWord())
                pass.name = next().text;
            pass.annotations = annotations();
            pass.states = states();
        }
        return technique;
    }

    syntax::Unit unit_;
    int unnamedStructs_ = 0;
};

} // namespace

syntax::Unit parse(std::string_view text, std::set<std::string> typeNames) {
    return Parser(text, std::move(typeNames)).run();
}

} // namespace kestrane::cg::language
