#pragma once

#include <kestrane/cg/runtime/detail/Annotation.h>
#include <kestrane/cg/runtime/detail/Leaf.h>
#include <kestrane/cg/runtime/detail/SamplerStates.h>

namespace kestrane::cg::runtime {

struct Context;
class Effect;

enum class Order { Rows, Columns };

/// Numbers as a caller lays them out: a block of `rows` by `columns` for each leaf in turn.
template <typename Number>
struct Blocks {
    const Number* numbers;
    int rows;
    int columns;
    Order order;
};

/// A parameter of an effect, a shared parameter, or a member or element of either.
///
/// The outermost one holds the values of all that is inside it.
class Parameter : public Handled<Parameter, CGparameter> {
public:
    /// `effect` is null for a shared parameter.
    Parameter(Context& context, Effect* effect, const language::Parameter& declaration);
    Parameter(Parameter& parent, std::string name, std::string semantic, language::TypePtr type,
              int firstLeaf);

    Leaf& leaf(int index) const { return leaves_[index]; }
    /// The parameter of the effect, or the shared one, that holds its values.
    const Parameter& root() const { return *root_; }

    /// A member of a struct or an element of an array, made when it is first asked for.
    Parameter& child(int index);
    int childCount() const;
    Parameter* following();

    /// The states that the effect gives a sampler inside this parameter; null if there are none.
    const SamplerStates* samplerStates(int leaf = 0) const;
    SamplerStates* samplerStates(int leaf = 0) {
        return const_cast<SamplerStates*>(std::as_const(*this).samplerStates(leaf));
    }

    /// Reads at most `count` components, matrices column by column, and returns how many.
    template <typename Number>
    int read(int count, Number* numbers) const;

    /// The same of the value that the declaration gives, as the effect was compiled with it.
    template <typename Number>
    int readInitial(int count, Number* numbers) const;

    /// Appends all components, in the language's order.
    void appendComponents(std::vector<double>& numbers) const;

    /// When any of its values last changed.
    Version version() const;

    /// Writes a block to each of `count` leaves, as far as the two overlap. Like setTexture(), it
    /// leaves what is connected alone, and brings an active pass up to date.
    template <typename Number>
    void write(const Blocks<Number>& blocks, int firstLeaf, int count);
    void setTexture(unsigned texture);

    /// Takes its values from a shared parameter of the same type from now on.
    void connectTo(Parameter& shared);

    Context& context;
    Effect* const effect;
    const std::string name;
    const std::string semantic;
    const language::TypePtr type;
    const language::TypePtr elementType; ///< The innermost, of an array; otherwise its own type.
    Annotations annotations;
    Parameter* next = nullptr; ///< Among the parameters of its effect.

private:
    void layOut(const language::Type& part, Word*& words);

    template <typename Number, typename ComponentOf>
    int readEach(int count, Number* numbers, ComponentOf componentOf) const;

    Parameter* const parent_ = nullptr;
    Parameter* const root_ = this;
    Leaf* leaves_ = nullptr;
    int indexInParent_ = 0;
    std::vector<std::unique_ptr<Parameter>> children_;

    std::vector<Word> ownWords_;
    std::vector<Word> initialWords_; ///< Laid out as ownWords_.
    std::vector<Leaf> ownLeaves_;
    std::map<int, SamplerStates> samplerStates_;
};

} // namespace kestrane::cg::runtime
