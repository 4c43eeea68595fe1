#include <kestrane/collada/io/detail/ContentModel.h>

#include <kestrane/collada/io/detail/ExtraElement.h>

#include <dae/daeMetaChoice.h>
#include <dae/daeMetaGroup.h>

#include <algorithm>

namespace kestrane::collada::io {

namespace {

/// collada-dom shows the parts of a content model only to the classes that derive from it.
struct PolicyAccess : daeMetaGroup {
    static const daeTArray<daeMetaCMPolicy*>& parts(daeMetaCMPolicy& policy) {
        return policy.*&PolicyAccess::_children;
    }
    static bool repeats(daeMetaCMPolicy& policy) { return policy.*&PolicyAccess::_maxOccurs != 1; }
    static daeMetaElementAttribute* field(daeMetaGroup& group) {
        return group.*&PolicyAccess::_elementContainer;
    }
};

template <typename T>
T& fieldOf(daeElement& element, daeMetaAttribute& field) {
    return *reinterpret_cast<T*>(field.getWritableMemory(&element));
}

/// Null for the types that keep no list of all their children.
daeElementRefArray* contentsOf(daeElement& element) {
    daeMetaAttribute* field = element.getMeta()->getContents();
    return field ? &fieldOf<daeElementRefArray>(element, *field) : nullptr;
}

daeElement* adopt(daeElement& parent, const daeElementRef& child) {
    child->setParentElement(&parent);
    if (daeElementRefArray* contents = contentsOf(parent))
        contents->append(child);
    return child;
}

daeElement* appendTo(daeElement& parent, daeMetaElementAttribute& field) {
    const bool isFree = field.isArrayAttribute() || !fieldOf<daeElementRef>(parent, field);
    if (!isFree && !contentsOf(parent))
        return nullptr;

    const daeElementRef child = field.getElementType()->create();
    if (nameOf(*child) != static_cast<daeString>(field.getName()))
        child->setElementName(field.getName());
    if (field.isArrayAttribute()) {
        // Each of these arrays has a type of its own; they share only their base.
        auto& siblings = fieldOf<daeArray>(parent, field);
        siblings.setCount(siblings.getCount() + 1);
        *reinterpret_cast<daeElementRef*>(siblings.getRaw(siblings.getCount() - 1)) = child;
    } else if (isFree) {
        fieldOf<daeElementRef>(parent, field) = child;
    }
    return adopt(parent, child);
}

/// Appends what `field` of `parent` holds. collada-dom's own getChildren() looks for each child
/// among all that it has gathered, which takes quadratic time in a large library.
void addChildrenIn(daeElement& parent, daeMetaElementAttribute& field,
                   std::vector<daeElement*>& children) {
    if (!field.isArrayAttribute()) {
        if (daeElement* child = fieldOf<daeElementRef>(parent, field))
            children.push_back(child);
        return;
    }
    auto& siblings = fieldOf<daeArray>(parent, field);
    for (std::size_t i = 0; i < siblings.getCount(); ++i)
        children.push_back(*reinterpret_cast<daeElementRef*>(siblings.getRaw(i)));
}

daeElement* groupFor(daeElement& parent, daeMetaElementAttribute& field) {
    if (!field.isArrayAttribute())
        if (daeElement* group = fieldOf<daeElementRef>(parent, field))
            return group;
    return appendTo(parent, field);
}

} // namespace

daeElement* ContentModel::append(daeElement& parent, std::string_view name) {
    if (parent.typeID() == ExtraElement::ID())
        return nullptr;
    if (parent.typeID() == domTechnique::ID())
        return adopt(parent, new ExtraElement(std::string(name).c_str()));

    const Slot* slot = findSlot(*parent.getMeta(), name);
    if (!slot)
        return nullptr;
    return slot->grouped ? append(*groupFor(parent, *slot->field), name)
                         : appendTo(parent, *slot->field);
}

std::string_view ContentModel::childNameFor(daeMetaElement& parentType, std::string_view type) {
    for (const Slot& slot : slotsOf(parentType))
        if (slot.name == type || slot.type == type)
            return slot.name;
    return {};
}

std::vector<daeElement*> ContentModel::childrenOf(daeElement& parent) {
    if (parent.typeID() == ExtraElement::ID())
        return {};

    std::vector<daeElement*> listed;
    if (const daeElementRefArray* contents = contentsOf(parent)) {
        listed.assign(begin(*contents), end(*contents));
    } else {
        // The members of a group share the field of the element that holds them.
        std::vector<daeMetaElementAttribute*> visited;
        for (const Slot& slot : slotsOf(*parent.getMeta())) {
            if (std::find(visited.begin(), visited.end(), slot.field) == visited.end()) {
                visited.push_back(slot.field);
                addChildrenIn(parent, *slot.field, listed);
            }
        }
    }

    std::vector<std::pair<int, daeElement*>> ranked;
    const auto add = [&](daeElement* child) {
        const Slot* slot = findSlot(*parent.getMeta(), nameOf(*child));
        ranked.emplace_back(slot ? slot->rank : 0, child);
    };
    for (daeElement* child : listed) {
        if (child->getMeta() && child->getMeta()->getIsTransparent())
            for (daeElement* member : childrenOf(*child))
                add(member);
        else
            add(child);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<daeElement*> children;
    children.reserve(ranked.size());
    for (const auto& entry : ranked)
        children.push_back(entry.second);
    return children;
}

const std::vector<ContentModel::Slot>& ContentModel::slotsOf(daeMetaElement& type) {
    const auto [entry, isNew] = slots_.try_emplace(&type);
    std::vector<Slot>& slots = entry->second;
    if (int rank = 0; isNew && type.getCMRoot())
        collectSlots(*type.getCMRoot(), false, rank, slots);
    return slots;
}

const ContentModel::Slot* ContentModel::findSlot(daeMetaElement& type, std::string_view name) {
    for (const Slot& slot : slotsOf(type))
        if (slot.name == name)
            return &slot;
    return nullptr;
}

void ContentModel::collectSlots(daeMetaCMPolicy& policy, bool anyOrder, int& rank,
                                std::vector<Slot>& slots) {
    if (!anyOrder)
        ++rank;
    if (auto* field = dynamic_cast<daeMetaElementAttribute*>(&policy)) {
        const daeString name = field->getName();
        const daeString type = field->getElementType()->getName();
        slots.push_back({name, type, field, false, rank});
    } else if (auto* group = dynamic_cast<daeMetaGroup*>(&policy)) {
        daeMetaElementAttribute* holder = PolicyAccess::field(*group);
        for (const Slot& member : slotsOf(*holder->getElementType()))
            slots.push_back({member.name, member.type, holder, true, rank});
    } else {
        for (daeMetaCMPolicy* part : PolicyAccess::parts(policy))
            collectSlots(*part, anyOrder || PolicyAccess::repeats(policy), rank, slots);
    }
}

} // namespace kestrane::collada::io
