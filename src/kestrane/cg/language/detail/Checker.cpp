#include <kestrane/cg/language/detail/Checker.h>

#include <kestrane/cg/language/detail/Evaluator.h>
#include <kestrane/cg/language/detail/Words.h>

#include <utility>

namespace kestrane::cg::language {

using syntax::Node;
using syntax::NodeKind;

namespace {

constexpr int deepestNesting = 600;
constexpr int deepestType = 16;
constexpr long largestType = 65536;
constexpr std::size_t mostMembers = 1024;
constexpr long typeNameCharge = 8;

} // namespace

Checker::Frame::Frame(Checker& checker, Function& function)
    : checker_(checker), outer_(std::exchange(checker.frame_, this)),
      outerFunction_(std::exchange(checker.builder.into, &function)),
      outerLocation_(checker.builder.where), scopes_(1),
      outerLoops_(std::exchange(checker.builder.openLoops, 0)),
      outerBlocks_(std::exchange(checker.openBlocks_, {})) {}

Checker::Frame::~Frame() {
    checker_.frame_ = outer_;
    checker_.builder.into = outerFunction_;
    checker_.builder.where = outerLocation_;
    checker_.builder.openLoops = outerLoops_;
    checker_.openBlocks_ = std::move(outerBlocks_);
}

Checker::Checker(Module& module, const syntax::Unit& unit) : builder(module), module_(module) {
    for (const syntax::Function& function : unit.functions)
        functions_[function.result.name].push_back(&function);
}

NestingGuard Checker::enter(const Location& where) {
    // What goes wrong inside the library is reported where the effect calls it.
    if (where.line > 0 && !frame_->libraryWidth_)
        builder.where = where;
    return {nesting_, deepestNesting, builder.where};
}

TypePtr Checker::namedType(const std::string& name) const {
    if (const int width = frame_->libraryWidth_; width > 0 && name.back() == 'N')
        return vectorOrScalar(builtInType(name.substr(0, name.size() - 1))->scalar, width);
    if (const auto found = userTypes.find(name); found != userTypes.end() && !frame_->libraryWidth_)
        return found->second;
    if (TypePtr type = builtInType(name))
        return type;
    fail("unknown type " + inQuotes(name));
}

void Checker::checkSize(long parts, long components, int depth) {
    if (parts > largestType || components > largestType)
        fail("a type is too large");
    if (depth > deepestType)
        fail("a type is nested too deeply");
}

TypePtr Checker::resolve(const syntax::TypeName& name) {
    builder.charge(typeNameCharge);
    TypePtr type = namedType(name.name);
    for (auto size = name.sizes.rbegin(); size != name.sizes.rend(); ++size) {
        const long length = size->isEmpty() ? 0 : constantInteger(*size);
        if (!size->isEmpty() && length < 1)
            fail("the size of an array must be at least 1");
        if (type->kind == TypeKind::Void || (type->kind == TypeKind::Array && type->length == 0))
            fail("an array cannot hold elements of the type " + type->name);
        checkSize(length * type->partCount, length * type->componentCount, type->depth + 1);
        type = arrayType(type, int(length));
    }
    return type;
}

int Checker::constantInteger(const Node& node) {
    Expr value = expression(node);
    if (!isSingle(*value->type))
        fail("expected an integer but found a " + value->type->name);
    try {
        return int(
            builder.valueOf(builder.convert(value, scalarType(ScalarKind::Int)), readConstant)[0]);
    } catch (const NoValue& reason) {
        fail(std::string("expected a constant, but ") + reason.what());
    }
}

void Checker::defineType(const std::string& name, const TypePtr& type) {
    const auto [entry, isNew] = userTypes.emplace(name, type);
    if (!isNew && !sameType(*entry->second, *type))
        fail("the type " + inQuotes(name) + " is already defined");
}

void Checker::declare(const syntax::Struct& structure) {
    const Frame frame(*this);
    builder.where = structure.where;
    if (builtInType(structure.name))
        fail(inQuotes(structure.name) + " is a built-in type");
    std::vector<Field> fields;
    if (!structure.base.empty())
        fields = namedType(structure.base)->fields;

    if (std::max(structure.fields.size(), structure.methods.size()) > mostMembers)
        fail("a struct has too many members");
    long parts = 0;
    long components = 0;
    std::set<std::string> names;
    for (const syntax::Declaration& field : structure.fields) {
        builder.where = field.where;
        TypePtr type = resolve(field.type);
        if (field.type.perVertex && type->length == 0)
            type = arrayType(type->element, verticesOfTriangle);
        if (type->kind == TypeKind::Void || !field.initialiser.isEmpty() ||
            field.qualifiers.isStatic)
            fail("the member " + inQuotes(field.name) + " cannot be void, static or initialised");
        if (!names.insert(field.name).second)
            fail("there is already a member " + inQuotes(field.name));
        checkSize(parts += type->partCount, components += type->componentCount, type->depth + 1);
        fields.push_back({field.name, field.semantic + field.qualifiers.interpolation, type});
    }
    const TypePtr type = structType(structure.name, std::move(fields));
    checkSize(type->partCount, type->componentCount, type->depth);
    builder.charge(long(type->fields.size()));
    builder.where = structure.where;
    defineType(structure.name, type);
    structs_.emplace(structure.name, &structure);
}

void Checker::declare(const syntax::Typedef& alias) {
    const Frame frame(*this);
    builder.where = alias.declaration.where;
    defineType(alias.declaration.name, resolve(alias.declaration.type));
}

void Checker::define(Names& scope, Variable* variable) const {
    if (!variable->name.empty() && !scope.emplace(variable->name, variable).second)
        fail(inQuotes(variable->name) + " is already defined");
}

void Checker::defineGlobal(Variable* variable) {
    define(globals_, variable);
}

void Checker::bindToState(const Variable* variable, std::string semantic) {
    stateBindings_[variable] = std::move(semantic);
}

Variable* Checker::declareStatic(const syntax::Declaration& declaration) {
    const Frame frame(*this);
    builder.where = declaration.where;
    TypePtr type = resolve(declaration.type);
    Expr value = nullptr;
    if (!declaration.initialiser.isEmpty()) {
        value = builder.folded(initialise(type, declaration.initialiser));
        type = value->type;
    }
    builder.where = declaration.where;
    Variable* variable = builder.declare(declaration.name, type, Storage::Static);
    variable->isConst = declaration.qualifiers.isConst;
    variable->initialiser = value;
    if (value && !value->isConstant())
        variable->usage = builder.into->usage;
    defineGlobal(variable);
    return variable;
}

bool Checker::isInterface(const Type& type) const {
    if (type.kind == TypeKind::Array)
        return isInterface(*type.element);
    const auto found = structs_.find(type.name);
    return found != structs_.end() && found->second->isInterface;
}

TypePtr Checker::specialise(const TypePtr& declared, const TypePtr& given) const {
    if (declared->kind == TypeKind::Array && given->kind == TypeKind::Array &&
        (declared->length == 0 || declared->length == given->length))
        return arrayType(specialise(declared->element, given->element), given->length);
    if (declared->kind == TypeKind::Struct && given->kind == TypeKind::Struct &&
        isInterface(*declared) && structs_.at(given->name)->base == declared->name)
        return given;
    return declared;
}

Expr Checker::initialise(const TypePtr& declared, const Node& initialiser) {
    const auto nesting = enter(initialiser.where);
    if (initialiser.kind == NodeKind::List)
        return initialiseFromList(declared, initialiser);
    Expr value = expression(initialiser);
    return builder.convert(value, specialise(declared, value->type));
}

Expr Checker::initialiseFromList(const TypePtr& declared, const Node& list) {
    const Exprs items = flatItems(list);
    builder.where = list.where;
    long given = 0;
    for (Expr item : items)
        given += Builder::slotCount(*item->type);

    const int listed = int(list.operands.size());
    const bool isUnsized = declared->kind == TypeKind::Array && declared->length == 0;
    const int wanted = Builder::slotCount(isUnsized ? *declared->element : *declared);
    if (items.empty() || wanted == 0)
        fail("an initialiser list for a " + declared->name + " has nothing to set");
    const bool isFlat = std::all_of(list.operands.begin(), list.operands.end(),
                                    [](const Node& item) { return item.kind != NodeKind::List; });
    const bool allScalars = isFlat && given == listed;
    if (isUnsized)
        checkSize((given / wanted + 1) * declared->element->partCount, given, 0);
    if (isUnsized ? given == long(listed) * wanted || (allScalars && given % wanted == 0)
                  : given == wanted)
        return builder.assemble(declared, items);
    if (given == 1 && !isUnsized)
        return builder.cast(items[0], declared);
    if (listed == 1 && declared->isLeaf())
        return initialise(declared, list.operands[0]);

    // The numbers do not add up, but each item may still convert to the member in its place.
    if (isUnsized)
        checkSize(long(listed) * declared->element->partCount, long(listed) * wanted, 0);
    const TypePtr type = isUnsized ? arrayType(declared->element, listed) : declared;
    if (type->kind == TypeKind::Vector || memberCount(*type) != listed || (isUnsized && allScalars))
        return builder.assemble(declared, items);
    Exprs members;
    for (int i = 0; i < listed; ++i)
        members.push_back(initialise(memberType(*type, i), list.operands[i]));
    return builder.assemble(type, members);
}

} // namespace kestrane::cg::language
