#pragma once

#include <kestrane/engine/Export.h>
#include <kestrane/engine/fx/IIndexedSemantic.h>
#include <kestrane/engine/fx/ISemantic.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstddef>
#include <map>
#include <string>

namespace kestrane::engine::fx {

/// Knows which provider serves each semantic.
///
/// Owned by the effect manager and used on the render thread. It keeps its providers alive, except
/// those that are also an IIndexedSemantic: these serve for as long as someone else holds them.
class KESTRANE_ENGINE_API SemanticManager {
public:
    SemanticManager() = default;
    SemanticManager(const SemanticManager&) = default;
    SemanticManager& operator=(const SemanticManager& other);
    virtual ~SemanticManager();

    /// Makes `provider` the one that serves every semantic it knows, which stay the same while it
    /// serves. The provider that was made so last, and has been left alone since, is passed by.
    void addSemanticHandler(const boost::shared_ptr<ISemantic>& provider);

    /// Leaves the semantics that `provider` still serves without one.
    void removeSemanticHandler(const boost::shared_ptr<ISemantic>& provider);

    /// Lets go of every provider.
    void clear();

    /// Has the provider of `semantic`, given in lower case, fill `parameter`. False only if there
    /// is no provider.
    bool handleSemantic(FXMaterialParameter* parameter, const std::string& semantic);

private:
    friend class FXMaterialParameter;

    struct Provider {
        boost::weak_ptr<ISemantic> object;
        IIndexedSemantic* indexed = nullptr;
        std::size_t index = 0;
        boost::shared_ptr<ISemantic> keptAlive;
    };
    using Entry = std::pair<const std::string, Provider>;

    /// Entries are never erased, so a parameter looks its own up once and remembers it.
    const Entry& entryFor(const std::string& semantic);

    static bool dispatch(const Entry& entry, FXMaterialParameter* parameter);

    std::map<std::string, Provider> providers_;
    /// Serves all its semantics. A renderer makes itself the provider for every frame it draws.
    boost::weak_ptr<ISemantic> lastAdded_;
};

} // namespace kestrane::engine::fx
