#include <kestrane/cg/language/detail/Builder.h>

namespace kestrane::cg::language {

namespace {

int scalarCost(ScalarKind from, ScalarKind to) {
    constexpr int withinFloats = 1;
    constexpr int widening = 4;
    constexpr int narrowing = 32;
    if (from == to)
        return 0;
    const int distance = int(ScalarKind::Float) - int(to);
    if (isFloating(from) && isFloating(to))
        return withinFloats + distance;
    if (to < from)
        return isFloating(from) || to == ScalarKind::Bool ? narrowing + distance : widening;
    return isFloating(to) ? 2 * widening + distance : widening + int(to);
}

bool isLine(const Type& type) {
    return type.rows == 1 || type.columns == 1;
}

bool sameShape(const Type& a, const Type& b) {
    return a.isNumeric() && a.rows == b.rows && a.columns == b.columns;
}

std::optional<int> shapeCost(const Type& from, const Type& to) {
    constexpr int smearing = Builder::reshapingCost;
    constexpr int truncation = 16 * Builder::reshapingCost;
    if (sameShape(from, to))
        return (from.kind == TypeKind::Matrix) == (to.kind == TypeKind::Matrix) ? 0 : 1;
    if (isSingle(from))
        return smearing * to.componentCount;
    const int lost = from.componentCount - to.componentCount;
    const bool fromMatrix = from.kind == TypeKind::Matrix;
    const bool toMatrix = to.kind == TypeKind::Matrix;
    const bool fits = fromMatrix && toMatrix
                          ? from.rows >= to.rows && from.columns >= to.columns
                          : isSingle(to) || (lost >= 0 && isLine(from) && isLine(to)) || lost == 0;
    if (!fits)
        return std::nullopt;
    return truncation * (1 + lost);
}

} // namespace

std::optional<int> Builder::conversionCost(const Type& from, const Type& to) {
    if (sameType(from, to))
        return 0;
    if (from.isNumeric() && to.isNumeric()) {
        const auto cost = shapeCost(from, to);
        return cost ? *cost + scalarCost(from.scalar, to.scalar) : cost;
    }
    if (from.kind != to.kind)
        return std::nullopt;
    if (from.kind == TypeKind::Array && from.length == to.length)
        return conversionCost(*from.element, *to.element);
    if (from.kind == TypeKind::Sampler &&
        (from.sampler == SamplerKind::Any || to.sampler == SamplerKind::Any))
        return 1;
    return std::nullopt;
}

TypePtr Builder::commonShape(const TypePtr& a, const TypePtr& b) {
    if (isSingle(*a) || isSingle(*b))
        return isSingle(*b) ? a : b;
    const int columns = std::min(a->columns, b->columns);
    if (a->kind == TypeKind::Matrix && b->kind == TypeKind::Matrix)
        return matrixType(a->scalar, std::min(a->rows, b->rows), columns);
    if (!isLine(*a) || !isLine(*b))
        return nullptr;
    return vectorType(a->scalar, std::min(a->componentCount, b->componentCount));
}

Expr Builder::convert(Expr value, const TypePtr& type) {
    if (sameType(*value->type, *type))
        return value;
    if (!conversionCost(*value->type, *type))
        fail("cannot convert from " + value->type->name + " to " + type->name);
    if (type->kind == TypeKind::Sampler)
        return value;
    if (type->isNumeric())
        return convertNumeric(value, type);
    return memberwise(type, {value},
                      [&](const Exprs& element) { return convert(element[0], type->element); });
}

Expr Builder::convert(Expr value, ScalarKind scalar) {
    requireNumeric("a conversion to a number", value);
    return convert(value, withScalar(*value->type, scalar));
}

Expr Builder::convertNumeric(Expr value, const TypePtr& type) {
    const Type& from = *value->type;
    const bool fromMatrix = from.kind == TypeKind::Matrix;
    if (isSingle(*type) && (fromMatrix || !isSingle(from)))
        return convert(swizzle(value, {0}), type);
    if (type->kind == TypeKind::Matrix && isSingle(from)) {
        Exprs steps;
        Expr row = hold(convert(value, memberType(*type, 0)), steps);
        return sequence(steps, add(Operation::Construct, type, Exprs(type->rows, row)));
    }
    if (type->kind == TypeKind::Matrix && fromMatrix)
        return memberwise(type, {value},
                          [&](const Exprs& row) { return convert(row[0], memberType(*type, 0)); });
    if (isSingle(from))
        return add(Operation::Construct, type, {fromMatrix ? swizzle(value, {0}) : value});
    if (fromMatrix || type->kind == TypeKind::Matrix) {
        std::deque<Expr> items{value};
        Exprs steps;
        split(items, steps);
        Expr result = take(type, items, steps);
        return sequence(steps, result);
    }
    value = slice(value, 0, type->columns);
    return sameType(*value->type, *type) ? value : add(Operation::Construct, type, {value});
}

Expr Builder::cast(Expr value, const TypePtr& type) {
    const Type& from = *value->type;
    if (conversionCost(from, *type))
        return convert(value, type);
    if (type->kind == TypeKind::Void)
        return sequence({value}, zero(type));
    if (value->isConstant() && isSingle(from) && value->numbers[0] == 0 && !type->isLeaf())
        return zero(type);

    Exprs steps;
    std::deque<Expr> items{value};
    if (isSingle(from) && !type->isLeaf())
        items.assign(slotCount(*type), hold(value, steps));
    else if ((from.isLeaf() && type->isLeaf()) || slotCount(from) < slotCount(*type))
        fail("cannot cast from " + from.name + " to " + type->name);
    Expr result = take(type, items, steps);
    return sequence(steps, result);
}

int Builder::slotCount(const Type& type) {
    if (type.isLeaf())
        return std::max(type.componentCount, 1);
    if (type.kind == TypeKind::Array)
        return type.length * slotCount(*type.element);
    int count = 0;
    for (const Field& field : type.fields)
        count += slotCount(*field.type);
    return count;
}

Expr Builder::assemble(TypePtr type, const Exprs& items) {
    long given = 0;
    for (Expr item : items)
        given += slotCount(*item->type);
    charge(given);
    if (type->kind == TypeKind::Array && type->length == 0) {
        const int each = std::max(slotCount(*type->element), 1);
        type = arrayType(type->element, int(std::max((given + each - 1) / each, 1L)));
    }
    if (given != slotCount(*type))
        fail("a " + type->name + " takes " + std::to_string(slotCount(*type)) + " values, not " +
             std::to_string(given));
    std::deque<Expr> queue(items.begin(), items.end());
    Exprs steps;
    Expr result = take(type, queue, steps);
    return sequence(steps, result);
}

void Builder::split(std::deque<Expr>& items, Exprs& steps) {
    Expr whole = hold(items.front(), steps);
    items.pop_front();
    for (int i = memberCount(*whole->type); i-- > 0;)
        items.push_front(member(whole, i));
}

Expr Builder::take(const TypePtr& type, std::deque<Expr>& items, Exprs& steps) {
    const auto front = [&]() -> const Type& {
        if (items.empty())
            fail("there are too few values for a " + type->name);
        return *items.front()->type;
    };
    const auto pop = [&] {
        Expr item = items.front();
        items.pop_front();
        return item;
    };
    if (slotCount(*type) == 0)
        return zero(type);
    while (!front().isLeaf() && !sameType(front(), *type) && slotCount(front()) >= slotCount(*type))
        split(items, steps);
    if (sameType(front(), *type) || (sameShape(front(), *type) && front().kind == type->kind))
        return convert(pop(), type);

    Exprs parts;
    if (!type->isLeaf()) {
        for (int i = 0; i < memberCount(*type); ++i)
            parts.push_back(take(memberType(*type, i), items, steps));
        return add(Operation::Construct, type, std::move(parts));
    }
    if (!type->isNumeric())
        return convert(pop(), type);
    for (int missing = type->componentCount; missing > 0;) {
        const Type& item = front();
        if (!item.isLeaf() || item.kind == TypeKind::Matrix || item.componentCount > missing) {
            split(items, steps);
            continue;
        }
        missing -= item.componentCount;
        parts.push_back(convert(pop(), type->scalar));
    }
    return add(Operation::Construct, type, std::move(parts));
}

} // namespace kestrane::cg::language
