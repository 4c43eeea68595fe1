#include <kestrane/engine/fx/SemanticManager.h>

#include <engine/fx/FXTest.h>

namespace kestrane::engine::fx {
namespace {

/// Notes what it is asked for, and always declines.
struct Listener : ISemantic {
    explicit Listener(std::vector<std::string> known) : known(std::move(known)) {}
    virtual ~Listener() = default;

    std::vector<std::string> getKnownSemantics() override { return known; }
    bool handle(FXMaterialParameter*, std::string semantic) override {
        asked.push_back(semantic);
        return false;
    }

    std::vector<std::string> known;
    std::vector<std::string> asked;
};

struct IndexedListener : Listener, IIndexedSemantic {
    using Listener::Listener;

    bool handleAt(FXMaterialParameter& parameter, std::size_t index) override {
        asked.push_back(parameter.getParameterName() + std::to_string(index));
        return true;
    }
};

TEST(SemanticManager, AsksTheProviderThatCameLast) {
    const auto first = boost::make_shared<Listener>(std::vector<std::string>{"World", "VIEW"});
    const auto second = boost::make_shared<Listener>(std::vector<std::string>{"view"});
    SemanticManager semantics;
    semantics.addSemanticHandler(first);
    semantics.addSemanticHandler(second);

    EXPECT_TRUE(semantics.handleSemantic(nullptr, "world"));
    EXPECT_FALSE(semantics.handleSemantic(nullptr, "World"));
    semantics.removeSemanticHandler(first);
    EXPECT_FALSE(semantics.handleSemantic(nullptr, "world"));
    EXPECT_TRUE(semantics.handleSemantic(nullptr, "view"));
    semantics.removeSemanticHandler(second);
    EXPECT_FALSE(semantics.handleSemantic(nullptr, "view"));

    EXPECT_THAT(first->asked, ElementsAre("world"));
    EXPECT_THAT(second->asked, ElementsAre("view"));
}

TEST(SemanticManager, AsksAProviderThatComesBackAgain) {
    // As renderers do, each making itself the provider for every frame it draws.
    const auto scene = boost::make_shared<Listener>(std::vector<std::string>{"world", "view"});
    const auto depth = boost::make_shared<Listener>(std::vector<std::string>{"world"});
    SemanticManager semantics;
    for (const auto& provider : {scene, scene, depth, scene})
        semantics.addSemanticHandler(provider);
    semantics.handleSemantic(nullptr, "world");
    semantics.removeSemanticHandler(scene);
    EXPECT_FALSE(semantics.handleSemantic(nullptr, "view"));
    semantics.addSemanticHandler(scene);
    semantics.handleSemantic(nullptr, "view");

    EXPECT_THAT(scene->asked, ElementsAre("world", "view"));
    EXPECT_THAT(depth->asked, ElementsAre());
}

using Semantics = FXTest;

TEST_F(Semantics, FillAParameterInPlaceOfItsOwnValueWhileTheyHaveAProvider) {
    addEffect("e", "float4 tint : TINT = {1, 0, 0, 1};" + technique("Main", "tint"));
    const auto green = [](FXMaterialParameter& parameter) {
        cg::cgSetParameter4f(parameter.getCGparameter(), 0, 1, 0, 1);
    };
    manager.addSemanticHandler(boost::make_shared<Provider>(Provider::Fillers{{"tint", green}}));
    EXPECT_THAT(draw("e"), IsColour(0, 1, 0));

    manager.getSemanticManager()->clear();
    EXPECT_THAT(draw("e"), IsColour(1, 0, 0));
}

TEST_F(Semantics, AskTheEnginesOwnProvidersByIndexAndDoNotKeepThemAlive) {
    addEffect("e", "float4 tint : Tint = {1, 0, 0, 1};" + technique("Main", "tint"));
    auto provider = boost::make_shared<IndexedListener>(std::vector<std::string>{"Other", "TINT"});
    manager.addSemanticHandler(provider);
    manager.bindMaterial("e");
    EXPECT_THAT(provider->asked, ElementsAre("tint1"));

    const boost::weak_ptr<IndexedListener> watched = provider;
    provider.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_THAT(draw("e"), IsColour(1, 0, 0));
}

} // namespace
} // namespace kestrane::engine::fx
