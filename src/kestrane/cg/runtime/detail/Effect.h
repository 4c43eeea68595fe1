#pragma once

#include <kestrane/cg/runtime/detail/Parameter.h>
#include <kestrane/cg/runtime/detail/Technique.h>

#include <array>
#include <unordered_map>

namespace kestrane::cg::runtime {

/// A compiled effect with the present values of its parameters. Its context owns it.
class Effect : public Handled<Effect, CGeffect> {
    // First, as the other members refer to it to the last.
    const std::unique_ptr<const language::Effect> compiled_;

public:
    Effect(Context& context, std::unique_ptr<const language::Effect> compiled);

    const language::Effect& compiled() const { return *compiled_; }
    Parameter& parameter(int index) const { return *parametersByIndex_[index]; }

    /// What an assignment comes to with the parameters as they are; nothing if that is unusable.
    std::optional<Values> valuesOf(const language::StateAssignment& assignment,
                                   const StateSyntax& syntax) const;

    Context& context;
    std::list<Parameter> parameters;
    std::list<Technique> techniques;

private:
    /// What an expression came to for the latest few sets of values of its parameters.
    struct Remembered {
        struct Entry {
            std::vector<double> parameters;
            std::optional<Values> values;
        };
        std::array<Entry, 4> entries;
        std::size_t next = 0;
    };

    std::vector<Parameter*> parametersByIndex_;
    mutable std::vector<double> numbers_;   ///< Kept, so that reading parameters allocates nothing.
    mutable std::vector<double> evaluated_; ///< The same for what an expression comes to.
    mutable std::unordered_map<const language::StateAssignment*, Remembered> remembered_;
};

} // namespace kestrane::cg::runtime
