#include <kestrane/cg/language/detail/Checker.h>

#include <kestrane/cg/language/detail/Parser.h>
#include <kestrane/cg/language/detail/Semantics.h>
#include <kestrane/cg/language/detail/StandardLibrarySource.h>
#include <kestrane/cg/language/detail/TextureLookups.h>
#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

namespace {

using Declarations = std::vector<const syntax::Function*>;

const Declarations none;

const Declarations& named(const std::unordered_map<std::string, Declarations>& functions,
                          const std::string& name) {
    const auto found = functions.find(name);
    return found == functions.end() ? none : found->second;
}

/// Names that begin with an underscore are the library's own, and effects do not see them.
const Declarations& libraryFunctionsNamed(const std::string& name, bool fromLibrary) {
    if (!fromLibrary && startsWith(name, "_"))
        return none;
    static const syntax::Unit library = parse(standardLibrarySource, {"floatN", "intN", "boolN"});
    static const auto functions = [] {
        std::unordered_map<std::string, Declarations> all;
        for (const syntax::Function& function : library.functions)
            all[function.result.name].push_back(&function);
        return all;
    }();
    return named(functions, name);
}

bool isGeneric(const syntax::Declaration& declaration) {
    return declaration.type.name.back() == 'N';
}

/// The shape that the arguments give to a library function's floatN; null if they give none.
TypePtr genericShape(const syntax::Function& function, const Exprs& arguments) {
    TypePtr shape = scalarType(ScalarKind::Float);
    for (std::size_t i = 0; shape && i < arguments.size(); ++i) {
        if (!isGeneric(function.parameters[i]))
            continue;
        const TypePtr& type = arguments[i]->type;
        shape = type->isNumeric() ? Builder::commonShape(shape, type) : nullptr;
    }
    return shape;
}

std::string describeCall(const std::string& name, const Exprs& arguments) {
    std::vector<std::string> types;
    for (Expr argument : arguments)
        types.push_back(argument->type->name);
    return name + "(" + commaSeparated(types) + ")";
}

} // namespace

const Declarations& Checker::functionsNamed(const std::string& name) const {
    return named(functions_, name);
}

Expr Checker::call(const std::string& name, const Exprs& arguments) {
    if (frame_->self_ && !methodsNamed(*frame_->self_->type, name).empty())
        return callMethod(builder.variable(frame_->self_), name, arguments);

    const Declarations& own = functionsNamed(frame_->libraryWidth_ ? "" : name);
    if (name == "restartStrip" && own.empty()) {
        if (!arguments.empty())
            fail("restartStrip takes no arguments");
        needGeometry(name);
        return callGeometryFunction("EndPrimitive");
    }
    const auto ownMatch = bestMatch(own, arguments, false);
    if (!ownMatch || ownMatch->cost >= Builder::reshapingCost) {
        if (name == "mul" && arguments.size() == 2)
            return builder.product(arguments[0], arguments[1]);
        if (name == "transpose" && arguments.size() == 1)
            return builder.transpose(arguments[0]);
        if (Expr lookup = textureLookup(builder, name, arguments))
            return lookup;
        if (Expr rows = callByRows(name, arguments))
            return rows;
    }
    const Declarations& library = libraryFunctionsNamed(name, frame_->libraryWidth_);
    const auto libraryMatch = bestMatch(library, arguments, true);
    // Halves and floats are one to the library, so it never wins on precision alone.
    const int precisionCost = 3 * int(arguments.size());
    if (ownMatch && (!libraryMatch || ownMatch->cost <= libraryMatch->cost + precisionCost))
        return invoke(*ownMatch, own, arguments, nullptr);
    if (!libraryMatch)
        fail(own.empty() && library.empty() ? "undefined function " + describeCall(name, arguments)
                                            : "no overload fits " + describeCall(name, arguments));
    if (isOneOf(name, {"ddx", "ddy", "fwidth", "clip"}))
        needFragment(name);
    return builder.call(instantiate(*libraryMatch), arguments);
}

/// Each value goes into a register of its own semantic, which the program hands on when the
/// vertex is emitted. A register keeps its value for the vertices that follow.
Expr Checker::emitVertex(const syntax::Node& call) {
    needGeometry(call.text);
    // Which of the members that share a semantic the code has written comes from what runs
    // before the call, as the writes to the outputs of an entry point do.
    Function before;
    for (const std::vector<Statement>* block : openBlocks_)
        before.body.insert(before.body.end(), block->begin(), block->end());
    VaryingList varyings(builder, Stage::Geometry, false);
    varyings.writtenBy(before);
    Exprs steps;
    for (const syntax::Node& argument : call.operands) {
        const bool isBound = argument.kind == syntax::NodeKind::Bound;
        Expr value = builder.hold(expression(isBound ? argument.operands[0] : argument), steps);
        builder.where = argument.where;
        varyings.add(value, isBound ? argument.text : "");
    }
    builder.where = call.where;
    for (const Varying& varying : varyings.finish())
        steps.push_back(emitInto(varying));
    return builder.sequence(steps, callGeometryFunction("emitVertex"));
}

Expr Checker::emitInto(const Varying& varying) {
    std::string semantic = varying.semantic + std::to_string(varying.index);
    if (!varying.interpolation.empty())
        semantic += "." + upperCase(varying.interpolation);
    const TypePtr registerType = vectorType(ScalarKind::Float, 4);
    Variable*& slot = emitRegistersBySemantic_[semantic];
    if (!slot) {
        slot = builder.declare("emitted_" + varying.semantic + std::to_string(varying.index),
                               registerType, Storage::Static);
        emitRegisters_[slot] = semantic;
    }
    // What a value leaves out is filled in from (0, 0, 0, 1), as GL does.
    const int size = varying.place->type->columns;
    Exprs items{builder.convert(varying.place, vectorOrScalar(ScalarKind::Float, size))};
    for (int i = size; i < 4; ++i)
        items.push_back(builder.number(ScalarKind::Float, i == 3 ? 1 : 0));
    return builder.assign(builder.variable(slot), builder.assemble(registerType, items));
}

Expr Checker::callGeometryFunction(const std::string& native) {
    const Function*& function = geometryFunctions_[native];
    if (!function) {
        Function& made = module_.functions.emplace_back();
        made.name = made.native = native;
        made.result = voidType();
        made.usage.hasEffects = true;
        function = &made;
    }
    return builder.call(*function, {});
}

/// Null unless this is a library function that goes by components, and is given matrices.
Expr Checker::callByRows(const std::string& name, const Exprs& arguments) {
    const Declarations& library = libraryFunctionsNamed(name, frame_->libraryWidth_);
    if (library.empty() || library.back()->parameters.size() != arguments.size())
        return nullptr;
    const syntax::Function& function = *library.back();
    const TypePtr shape = genericShape(function, arguments);
    if (!shape || shape->kind != TypeKind::Matrix)
        return nullptr;

    Exprs steps;
    Exprs matrices;
    for (Expr argument : arguments)
        matrices.push_back(builder.hold(
            builder.convert(argument, withScalar(*shape, argument->type->scalar)), steps));
    Exprs results;
    for (int i = 0; i < shape->rows; ++i) {
        Exprs rows;
        for (Expr matrix : matrices)
            rows.push_back(builder.member(matrix, i));
        results.push_back(call(name, rows));
    }
    const ScalarKind scalar = results[0]->type->scalar;
    if (isGeneric(function.result))
        return builder.sequence(steps, builder.assemble(withScalar(*shape, scalar), results));
    if (name != "any" && name != "all")
        fail("no overload fits " + describeCall(name, arguments));
    return builder.sequence(
        steps, call(name, {builder.assemble(vectorOrScalar(scalar, shape->rows), results)}));
}

Declarations Checker::methodsNamed(const Type& type, const std::string& name) const {
    Declarations methods;
    if (const auto found = structs_.find(type.name); found != structs_.end())
        for (const syntax::Function& method : found->second->methods)
            if (method.result.name == name)
                methods.push_back(&method);
    return methods;
}

Expr Checker::callMethod(Expr object, const std::string& name, const Exprs& arguments) {
    if (isInterface(*object->type))
        fail("nothing implements the interface " + inQuotes(object->type->name) + " here");
    const Declarations methods = methodsNamed(*object->type, name);
    auto overload = bestMatch(methods, arguments, false);
    if (!overload)
        fail("a " + object->type->name + " has no method " + describeCall(name, arguments));
    overload->owner = object->type;
    return invoke(*overload, methods, arguments, object);
}

std::optional<Checker::Overload> Checker::match(const syntax::Function& declaration,
                                                const Exprs& arguments, bool inLibrary) {
    const auto& parameters = declaration.parameters;
    builder.charge(1);
    if (arguments.size() > parameters.size())
        return std::nullopt;
    Overload overload;
    overload.declaration = &declaration;
    if (inLibrary) {
        const TypePtr shape = genericShape(declaration, arguments);
        if (!shape || shape->kind == TypeKind::Matrix)
            return std::nullopt;
        overload.libraryWidth = shape->columns;
    }
    Frame frame(*this);
    frame.libraryWidth_ = overload.libraryWidth;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (!inLibrary)
            builder.where = parameters[i].where;
        TypePtr type = resolve(parameters[i].type);
        if (i < arguments.size()) {
            const Type& given = *arguments[i]->type;
            type = specialise(type, arguments[i]->type);
            const auto cost = parameters[i].qualifiers.isOut
                                  ? Builder::conversionCost(*type, given)
                                  : Builder::conversionCost(given, *type);
            if (!cost)
                return std::nullopt;
            overload.cost += *cost;
        } else if (parameters[i].initialiser.isEmpty()) {
            return std::nullopt;
        }
        overload.parameters.push_back(type);
    }
    return overload;
}

std::optional<Checker::Overload> Checker::bestMatch(const Declarations& declarations,
                                                    const Exprs& arguments, bool inLibrary) {
    std::optional<Overload> best;
    bool isAmbiguous = false;
    for (const syntax::Function* declaration : declarations) {
        auto overload = match(*declaration, arguments, inLibrary);
        if (overload && (!best || overload->cost < best->cost)) {
            best = std::move(overload);
            isAmbiguous = false;
        } else if (overload && overload->cost == best->cost && !inLibrary) {
            isAmbiguous |= signature(*declaration) != signature(*best->declaration);
        }
    }
    if (isAmbiguous)
        fail("the call " + describeCall(best->declaration->result.name, arguments) +
             " is ambiguous");
    return best;
}

std::string Checker::signature(const syntax::Function& declaration) {
    const Frame frame(*this);
    std::string text;
    for (const syntax::Declaration& parameter : declaration.parameters)
        text += resolve(parameter.type)->name + ",";
    return text;
}

/// The overload may be a prototype, which can have default arguments that the definition lacks.
Expr Checker::invoke(Overload overload, const Declarations& declarations, Exprs arguments,
                     Expr object) {
    const syntax::Function& matched = *overload.declaration;
    for (std::size_t i = arguments.size(); i < matched.parameters.size(); ++i) {
        const Frame frame(*this, *builder.into);
        arguments.push_back(initialise(overload.parameters[i], matched.parameters[i].initialiser));
        overload.parameters[i] = arguments.back()->type;
    }
    if (object)
        arguments.push_back(object);

    int definitions = 0;
    for (const syntax::Function* declaration : declarations) {
        if (declaration->body && signature(*declaration) == signature(matched)) {
            overload.declaration = declaration;
            ++definitions;
        }
    }
    if (definitions != 1)
        fail("the function " + inQuotes(matched.result.name) +
             (definitions == 0 ? " is never defined" : " is defined more than once"));
    return builder.call(instantiate(overload), arguments);
}

const Function& Checker::instantiate(const Overload& overload) {
    std::string types;
    for (const TypePtr& type : overload.parameters)
        types += type->name + ",";
    const auto [entry, isNew] = instances_.try_emplace({overload.declaration, types});
    Instance& instance = entry->second;
    if (isNew) {
        try {
            Function& function = module_.functions.emplace_back();
            checkFunction(overload, function);
            instance.function = &function;
        } catch (const CompileError& error) {
            instance.error = error;
        }
    }
    if (instance.error)
        throw *instance.error;
    if (!instance.function)
        fail("the function " + inQuotes(overload.declaration->result.name) +
             " calls itself, and recursion is not supported");
    return *instance.function;
}

void Checker::checkFunction(const Overload& overload, Function& function) {
    const syntax::Function& declaration = *overload.declaration;
    Frame frame(*this, function);
    frame.libraryWidth_ = overload.libraryWidth;
    const auto nesting = enter(declaration.result.where);
    const Location where = builder.where;
    function.name = declaration.result.name;
    function.native = overload.libraryWidth ? declaration.result.semantic : "";
    function.result = resolve(declaration.result.type);
    function.hasBody = declaration.body.has_value();
    for (std::size_t i = 0; i < declaration.parameters.size(); ++i) {
        const syntax::Declaration& written = declaration.parameters[i];
        Variable* parameter = builder.declare(written.name, overload.parameters[i], Storage::Local);
        parameter->isConst = written.qualifiers.isConst;
        parameter->isOut = written.qualifiers.isOut;
        define(frame.scopes_[0], parameter);
    }
    if (overload.owner)
        frame.scopes_[0]["this"] = frame.self_ =
            builder.declare("this", overload.owner, Storage::Local);
    function.parameters.swap(function.locals);
    if (!function.hasBody)
        return;

    check(*declaration.body, function.body);
    builder.where = where;
    if (!frame.returns_ && function.result->kind != TypeKind::Void)
        fail("the function " + inQuotes(function.name) + " returns no value");
    if (frame.self_)
        frame.self_->isOut = frame.self_->isWritten;
}

} // namespace kestrane::cg::language
