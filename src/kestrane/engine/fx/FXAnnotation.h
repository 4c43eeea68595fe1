#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/engine/Export.h>

#include <boost/any.hpp>

#include <string>
#include <vector>

namespace kestrane::engine::fx {

/// A copy of one annotation of an effect parameter.
///
/// Its values are float, int, bool or std::string. An annotation of any other type has none.
class KESTRANE_ENGINE_API FXAnnotation {
public:
    explicit FXAnnotation(cg::CGannotation annotation);

    std::string getName() const { return name_; }

    /// As an effect writes it, such as "float".
    std::string getType() const { return type_; }

    std::vector<boost::any> getValues() const { return values_; }
    int getValuesCount() const { return static_cast<int>(values_.size()); }

    /// Empty if there are no values.
    boost::any getFirstValue() const;

private:
    std::string name_;
    std::string type_;
    std::vector<boost::any> values_;
};

} // namespace kestrane::engine::fx
