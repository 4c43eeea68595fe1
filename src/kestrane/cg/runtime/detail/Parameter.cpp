#include <kestrane/cg/runtime/detail/Parameter.h>

#include <kestrane/cg/runtime/detail/Context.h>

#include <array>
#include <cstring>
#include <type_traits>

namespace kestrane::cg::runtime {

using language::TypeKind;

namespace {

constexpr int largestLeaf = 16;

/// Puts the numbers of a whole leaf in place, row by row, and tells whether a bit of one changed.
template <typename NumberAt>
bool writeWhole(Word* words, int rows, int width, NumberAt numberAt) {
    std::array<float, largestLeaf> numbers;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < width; ++column)
            numbers[row * width + column] = numberAt(row, column);
    const std::size_t bytes = rows * width * sizeof(float);
    if (std::memcmp(words, numbers.data(), bytes) == 0)
        return false;
    std::memcpy(words, numbers.data(), bytes);
    return true;
}

/// A whole 4 by 4 matrix of floats, as every draw brings its node's matrices. It is kept short,
/// since it runs between the driver's calls and finds little of itself left in the cache.
bool writeMatrix(Leaf& leaf, const float* block, Order order) {
    constexpr int side = 4;
    std::array<float, side * side> transposed;
    const float* rows = block;
    if (order == Order::Columns) {
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column)
                transposed[row * side + column] = block[column * side + row];
        rows = transposed.data();
    }
    if (std::memcmp(leaf.words, rows, sizeof transposed) == 0)
        return false;
    std::memcpy(leaf.words, rows, sizeof transposed);
    return true;
}

bool isFloatMatrix4(const Leaf& leaf) {
    return leaf.type->scalar > language::ScalarKind::UInt && leaf.type->rows == 4 &&
           leaf.type->columns == 4;
}

template <typename Number>
bool writeBlock(Leaf& leaf, const Number* block, const Blocks<Number>& layout) {
    if constexpr (std::is_same_v<Number, float>)
        if (layout.rows == 4 && layout.columns == 4 && isFloatMatrix4(leaf))
            return writeMatrix(leaf, block, layout.order);
    const int rowStep = layout.order == Order::Rows ? layout.columns : 1;
    const int columnStep = layout.order == Order::Rows ? 1 : layout.rows;
    const int width = leaf.type->columns;
    const int rows = std::min(leaf.type->rows, layout.rows);
    const int columns = std::min(width, layout.columns);
    const auto writeEach = [&](auto write) {
        bool changed = false;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                changed |= write(row * width + column, block[row * rowStep + column * columnStep]);
        return changed;
    };

    // Numbers for a leaf of floats need no conversion beyond a float's.
    if (leaf.type->scalar > language::ScalarKind::UInt) {
        if (rows == leaf.type->rows && columns == width && width * rows <= largestLeaf)
            return writeWhole(leaf.words, rows, width, [&](int row, int column) {
                return static_cast<float>(block[row * rowStep + column * columnStep]);
            });
        return writeEach([words = leaf.words](int index, float number) {
            return std::exchange(words[index].real, number) != number;
        });
    }
    return writeEach([&](int index, double number) { return leaf.setComponent(index, number); });
}

} // namespace

Parameter::Parameter(Context& context, Effect* effect, const language::Parameter& declaration)
    : context(context), effect(effect), name(declaration.name), semantic(declaration.semantic),
      type(declaration.value.type), elementType(innermost(type)),
      annotations(makeAnnotations(declaration.annotations)), ownWords_(type->componentCount) {
    ownLeaves_.reserve(type->leafCount);
    Word* words = ownWords_.data();
    layOut(*type, words);
    leaves_ = ownLeaves_.data();

    const std::vector<double>& initial = declaration.value.numbers;
    std::size_t taken = 0;
    for (Leaf& leaf : ownLeaves_) {
        leaf.source = &leaf;
        for (int i = 0; i < leaf.type->componentCount && taken < initial.size(); ++i)
            leaf.setComponent(i, initial[taken++]);
    }
    initialWords_ = ownWords_;
    for (const auto& [leaf, states] : declaration.samplerStates)
        samplerStates_.try_emplace(leaf, *effect, states);
}

Parameter::Parameter(Parameter& parent, std::string name, std::string semantic,
                     language::TypePtr type, int firstLeaf)
    : context(parent.context), effect(parent.effect), name(std::move(name)),
      semantic(std::move(semantic)), type(std::move(type)), elementType(innermost(this->type)),
      parent_(&parent), root_(parent.root_), leaves_(parent.leaves_ + firstLeaf) {}

void Parameter::layOut(const language::Type& part, Word*& words) {
    if (part.leafCount == 0)
        return;
    for (int i = 0; i < part.length; ++i)
        layOut(*part.element, words);
    for (const language::Field& field : part.fields)
        layOut(*field.type, words);
    if (!part.isLeaf())
        return;

    Leaf& leaf = ownLeaves_.emplace_back();
    leaf.type = &part;
    leaf.words = words;
    leaf.holdsIntegers = part.kind != TypeKind::Matrix && part.scalar <= language::ScalarKind::UInt;
    leaf.sampler = part.sampler;
    words += part.componentCount;
}

int Parameter::childCount() const {
    return type->kind == TypeKind::Array ? type->length : static_cast<int>(type->fields.size());
}

Parameter& Parameter::child(int index) {
    children_.resize(childCount());
    std::unique_ptr<Parameter>& child = children_[index];
    if (child)
        return *child;

    if (type->kind == TypeKind::Array) {
        child = std::make_unique<Parameter>(*this, name + '[' + std::to_string(index) + ']', "",
                                            type->element, index * type->element->leafCount);
    } else {
        int firstLeaf = 0;
        for (int i = 0; i < index; ++i)
            firstLeaf += type->fields[i].type->leafCount;
        const language::Field& field = type->fields[index];
        child = std::make_unique<Parameter>(*this, name + '.' + field.name, field.semantic,
                                            field.type, firstLeaf);
    }
    child->indexInParent_ = index;
    return *child;
}

Parameter* Parameter::following() {
    if (parent_ && indexInParent_ + 1 < parent_->childCount())
        return &parent_->child(indexInParent_ + 1);
    return next;
}

const SamplerStates* Parameter::samplerStates(int leaf) const {
    const auto found = root_->samplerStates_.find(leaves_ - root_->leaves_ + leaf);
    return found == root_->samplerStates_.end() ? nullptr : &found->second;
}

template <typename Number, typename ComponentOf>
int Parameter::readEach(int count, Number* numbers, ComponentOf componentOf) const {
    const int rows = elementType->rows;
    const int size = elementType->componentCount;
    count = std::clamp(count, 0, type->componentCount);
    for (int i = 0; i < count; ++i) {
        const int row = i % size % rows;
        const int column = i % size / rows;
        const double number = componentOf(leaves_[i / size], row * elementType->columns + column);
        numbers[i] = std::is_integral_v<Number> ? Number(toInt(number)) : Number(number);
    }
    return count;
}

template <typename Number>
int Parameter::read(int count, Number* numbers) const {
    return readEach(count, numbers,
                    [](const Leaf& leaf, int component) { return leaf.component(component); });
}

template <typename Number>
int Parameter::readInitial(int count, Number* numbers) const {
    // A member or an element lies in the words of its root, where its initial value lies too.
    const Word* own = root_->ownWords_.data();
    const Word* initial = root_->initialWords_.data();
    return readEach(count, numbers, [own, initial](const Leaf& leaf, int component) {
        return leaf.componentIn(initial + (leaf.words - own), component);
    });
}

template int Parameter::read(int, float*) const;
template int Parameter::read(int, int*) const;
template int Parameter::readInitial(int, float*) const;
template int Parameter::readInitial(int, int*) const;

void Parameter::appendComponents(std::vector<double>& numbers) const {
    for (int i = 0; i < type->leafCount; ++i)
        for (int component = 0; component < leaves_[i].type->componentCount; ++component)
            numbers.push_back(leaves_[i].component(component));
}

Version Parameter::version() const {
    Version latest = initialVersion;
    for (int i = 0; i < type->leafCount; ++i)
        latest = std::max(latest, leaves_[i].source->version);
    return latest;
}

template <typename Number>
void Parameter::write(const Blocks<Number>& blocks, int firstLeaf, int count) {
    const Version before = context.clock;
    for (int i = 0; i < count; ++i) {
        Leaf& leaf = leaves_[firstLeaf + i];
        const Number* block = blocks.numbers + i * blocks.rows * blocks.columns;
        if (leaf.source == &leaf && writeBlock(leaf, block, blocks))
            leaf.version = ++context.clock;
    }
    if (context.clock != before)
        context.passes.updateValues();
}

template void Parameter::write(const Blocks<float>&, int, int);
template void Parameter::write(const Blocks<int>&, int, int);

void Parameter::setTexture(unsigned texture) {
    if (std::exchange(leaves_->texture, texture) != texture)
        context.passes.updateTextures();
}

void Parameter::connectTo(Parameter& shared) {
    for (int i = 0; i < type->leafCount; ++i) {
        leaves_[i].source = &shared.leaves_[i];
        shared.leaves_[i].version = ++context.clock;
    }
    context.passes.updateTextures();
    context.passes.updateValues();
}

} // namespace kestrane::cg::runtime
