#pragma once

#include <kestrane/collada/io/detail/Dom.h>

#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrane::collada::io {

/// Knows which children each type of element may have, and puts them in their fields.
///
/// collada-dom's own placing takes time in proportion to the siblings that are there already.
/// This takes constant time, and keeps the children in the order in which they come.
class ContentModel {
public:
    /// A new last child, or null when the schema has none of that name.
    ///
    /// Where only one is allowed, the first keeps the field; later ones are only among the parent's
    /// contents, or refused if it has no such list.
    daeElement* append(daeElement& parent, std::string_view name);

    /// The name of the child whose name, or schema type, is `type`. Empty when there is none.
    std::string_view childNameFor(daeMetaElement& parentType, std::string_view type);

    /// In the schema's order, and as they were appended where it has none.
    std::vector<daeElement*> childrenOf(daeElement& parent);

private:
    struct Slot {
        std::string_view name;
        std::string_view type;

        /// The field for the child or, if `grouped`, for the nameless element that holds it.
        daeMetaElementAttribute* field;
        bool grouped;

        /// Children come in ascending rank.
        int rank;
    };

    const std::vector<Slot>& slotsOf(daeMetaElement& type);
    const Slot* findSlot(daeMetaElement& type, std::string_view name);
    void collectSlots(daeMetaCMPolicy& policy, bool anyOrder, int& rank, std::vector<Slot>& slots);

    std::unordered_map<daeMetaElement*, std::vector<Slot>> slots_;
};

} // namespace kestrane::collada::io
