#include <kestrane/engine/fx/SemanticManager.h>

#include <kestrane/core/utils/Text.h>

namespace kestrane::engine::fx {

using core::utils::lowerCased;

SemanticManager& SemanticManager::operator=(const SemanticManager& other) {
    if (this != &other) {
        clear();
        for (const auto& [semantic, provider] : other.providers_)
            providers_[semantic] = provider;
    }
    return *this;
}

SemanticManager::~SemanticManager() = default;

void SemanticManager::addSemanticHandler(const boost::shared_ptr<ISemantic>& provider) {
    if (!provider || lastAdded_.lock() == provider)
        return;
    lastAdded_ = provider;
    auto* const indexed = dynamic_cast<IIndexedSemantic*>(provider.get());
    const std::vector<std::string> semantics = provider->getKnownSemantics();
    for (std::size_t index = 0; index < semantics.size(); ++index)
        providers_[lowerCased(semantics[index])] = {provider, indexed, index,
                                                    indexed ? nullptr : provider};
}

void SemanticManager::removeSemanticHandler(const boost::shared_ptr<ISemantic>& provider) {
    lastAdded_.reset();
    for (auto& [semantic, present] : providers_)
        if (present.object.lock() == provider)
            present = {};
}

void SemanticManager::clear() {
    lastAdded_.reset();
    for (auto& [semantic, provider] : providers_)
        provider = {};
}

bool SemanticManager::handleSemantic(FXMaterialParameter* parameter, const std::string& semantic) {
    const auto entry = providers_.find(semantic);
    return entry != providers_.end() && dispatch(*entry, parameter);
}

const SemanticManager::Entry& SemanticManager::entryFor(const std::string& semantic) {
    return *providers_.try_emplace(semantic).first;
}

bool SemanticManager::dispatch(const Entry& entry, FXMaterialParameter* parameter) {
    const auto& [semantic, provider] = entry;
    const boost::shared_ptr<ISemantic> object = provider.object.lock();
    if (!object)
        return false;
    if (provider.indexed && parameter)
        provider.indexed->handleAt(*parameter, provider.index);
    else
        object->handle(parameter, semantic);
    return true;
}

} // namespace kestrane::engine::fx
